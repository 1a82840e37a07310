#pragma once

#include "store/dashboard_stats.h"
#include "store/recent_operation.h"
#include "store/upcoming_event.h"
#include "views/tab_base.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QDateEdit;
class QGroupBox;
class QLabel;
class QTableWidget;

// The dashboard: the figures of a chosen period, the deadlines of the coming
// week with the oil status of every vehicle, and the latest operations.
// It stores nothing; every refresh reads the store afresh.
class OverviewTab : public TabBase
{
    Q_OBJECT

public:
    // Builds the page and fills it once.
    OverviewTab(DatabaseManager &db, QWidget *parent);

    // update_overview_stats: refills the cards and both tables. When a read
    // fails, the warning is shown and everything keeps its previous contents.
    void refresh() override;
    // The period, the figures, the coming events and the latest operations.
    TablePrintout printout() const override;

    // "25.0 %": one decimal, a point, the exact double rounded half-to-even.
    static QString format_rentability(double percent);

    QDateEdit *start_date_edit() const { return overview_start_date_; }
    QDateEdit *end_date_edit() const { return overview_end_date_; }
    // The value label of each card, by its DashboardStats key.
    const QMap<QString, QLabel *> &stat_cards() const { return stat_cards_; }
    // The empty group at the bottom that the quick-access buttons go into.
    QGroupBox *quick_access_group() const { return quick_access_group_; }

private:
    QWidget *build_period_group(QWidget *page);
    QWidget *build_stats_group(QWidget *page);
    QWidget *build_tables(QWidget *page);
    QTableWidget *make_table(const QString &object_name, const QStringList &headers, QWidget *parent);

    void show_stats(const DashboardStats &stats);
    void fill_events(const QVector<UpcomingEvent> &events);
    void fill_operations(const QVector<RecentOperation> &operations);

    QDateEdit *overview_start_date_ = nullptr;
    QDateEdit *overview_end_date_ = nullptr;
    QMap<QString, QLabel *> stat_cards_;
    QTableWidget *events_table_ = nullptr;
    QTableWidget *operations_table_ = nullptr;
    QGroupBox *quick_access_group_ = nullptr;
};
