#include "views/overview/overview_tab.h"

OverviewTab::OverviewTab(DatabaseManager &db, QWidget *parent)
    : TabBase(db, parent)
{
    setObjectName(QStringLiteral("overview_tab"));
}

void OverviewTab::refresh()
{
}
