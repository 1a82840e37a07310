#include "views/tab_base.h"

#include "app/user_prompt.h"

#include <QDebug>
#include <QTableWidget>

#include <exception>

TabBase::TabBase(DatabaseManager &db, QWidget *parent) : QWidget(parent), db_(db) {}

bool TabBase::run_guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        qCritical().noquote() << objectName() << text;
        UserPrompt::warning(this, QStringLiteral("Ошибка"), text);
        return false;
    }
}

void TabBase::edit_on_double_click(QTableWidget *table, const std::function<void()> &edit)
{
    // The double click has selected its row by the time this runs.
    connect(table, &QTableWidget::cellDoubleClicked, this, [edit](int, int) { edit(); });
}
