#pragma once

#include "views/tab_base.h"

// The dashboard: figures of a period, upcoming events, latest operations.
class OverviewTab : public TabBase
{
    Q_OBJECT

public:
    OverviewTab(DatabaseManager &db, QWidget *parent);

    // update_overview_stats
    void refresh() override;
};
