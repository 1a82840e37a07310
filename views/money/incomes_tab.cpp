#include "views/money/incomes_tab.h"

#include <QComboBox>

IncomesTab::IncomesTab(DatabaseManager &db, QWidget *parent)
    : TabBase(db, parent)
{
    setObjectName(QStringLiteral("incomes_tab"));
}

void IncomesTab::refresh()
{
}

void IncomesTab::add_income()
{
}

void IncomesTab::edit_income()
{
}

void IncomesTab::delete_income()
{
}

QComboBox *IncomesTab::vehicle_filter() const
{
    return nullptr;
}
