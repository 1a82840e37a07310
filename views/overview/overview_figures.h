#pragma once

#include "store/dashboard_stats.h"
#include "store/recent_operation.h"

#include <QDate>
#include <QVector>

// The overview's own reads for a period: the figures of its cards and its
// latest operations. The start-up reads them beside the window's building.
struct OverviewFigures
{
    QDate start;
    QDate end;
    DashboardStats stats;
    QVector<RecentOperation> operations;
};
