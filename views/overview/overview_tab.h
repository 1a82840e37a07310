#pragma once

#include "store/dashboard_stats.h"
#include "store/expired_document.h"
#include "store/fuel_anomaly.h"
#include "store/recent_operation.h"
#include "store/upcoming_event.h"
#include "views/overview/event_reads.h"
#include "views/overview/overview_figures.h"
#include "views/tab_base.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QuickAccessPanel;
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
    // The next fill shows these instead of reading them, when they cover the
    // days the overview shows (the start-up has just read them for its alert).
    void use_once(const EventReads &reads);
    // The same for the figures, when they are of the period shown.
    void use_once(const OverviewFigures &figures);

    // The period the overview shows first: the month up to `today`.
    static QDate first_start(const QDate &today) { return today.addMonths(-1); }
    // The figures and the latest operations of the period; throws what the
    // store throws. Reads the store alone, so it may run on any thread.
    static OverviewFigures read_figures(const DatabaseManager &db, const QDate &start, const QDate &end);

    QDateEdit *start_date_edit() const { return overview_start_date_; }
    QDateEdit *end_date_edit() const { return overview_end_date_; }
    // The value label of each card, by its DashboardStats key.
    const QMap<QString, QLabel *> &stat_cards() const { return stat_cards_; }
    // The empty group at the bottom that the quick-access buttons go into.
    QGroupBox *quick_access_group() const;
    QuickAccessPanel *quick_access_panel() const { return quick_access_panel_; }
    // "🔄 Обновить" of the period: re-reads the file.
    QPushButton *refresh_button() const { return refresh_button_; }
    // "⚠ Просрочено документов: N" above the events; hidden while none is.
    QPushButton *expired_line() const { return expired_line_; }
    // What to do first, at the top of the page while there is no vehicle.
    QLabel *first_start_hint() const { return first_start_hint_; }
    // One "⛽ Расход топлива выше обычного: …" button per vehicle whose fuel
    // does not add up, in the order of the store; none while all is well.
    QVector<QPushButton *> fuel_lines() const { return fuel_lines_; }

Q_SIGNALS:
    // The expired line was clicked: the register to open is the drivers'
    // when only drivers' documents are expired, else the vehicles'.
    void expired_documents_requested(bool drivers_only);
    // A fuel line was clicked: the vehicle's fuel entries are to be shown.
    void fuel_entries_requested(qint64 vehicle_id);

private:
    QWidget *build_period_group(QWidget *page);
    QWidget *build_stats_group(QWidget *page);
    QWidget *build_tables(QWidget *page);
    QTableWidget *make_table(const QString &object_name, const QStringList &headers, QWidget *parent);

    void show_stats(const DashboardStats &stats);
    void fill_events(const QVector<UpcomingEvent> &events);
    void show_expired(const QVector<ExpiredDocument> &expired);
    void show_fuel_anomalies(const QVector<FuelAnomaly> &anomalies);
    void fill_operations(const QVector<RecentOperation> &operations);

    QDateEdit *overview_start_date_ = nullptr;
    QDateEdit *overview_end_date_ = nullptr;
    QMap<QString, QLabel *> stat_cards_;
    QTableWidget *events_table_ = nullptr;
    QTableWidget *operations_table_ = nullptr;
    QuickAccessPanel *quick_access_panel_ = nullptr;
    QPushButton *refresh_button_ = nullptr;
    QPushButton *expired_line_ = nullptr;
    QLabel *first_start_hint_ = nullptr;
    bool expired_drivers_only_ = false;
    QWidget *fuel_box_ = nullptr;
    QVector<QPushButton *> fuel_lines_;
    std::optional<EventReads> preset_reads_;
    std::optional<OverviewFigures> preset_figures_;
};
