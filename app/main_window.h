#pragma once

#include "app/base/about_box_host.h"
#include "store/record.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <memory>
#include <optional>

class AssignmentsTab;
class DailyBackup;
class DeferredPages;
class DatabaseManager;
class QLabel;
class ServerWatch;
class StartupReads;
class EquipmentTab;
class HelpTab;
class ExpensesTab;
class DriversTab;
class IncomesTab;
class InfrastructureTab;
class MaintenanceTab;
class OilChangesTab;
class OverviewTab;
class ProfitabilityWindow;
class QStatusBar;
class QAction;
class QMenu;
class QTabWidget;
class TabBase;
class TaxesTab;
class VehiclesTab;

// The frame of the program: twelve tabs, menus, shortcuts, status bar and
// theme. It owns the store it is given, builds the tabs, and routes the
// refreshes between them; the tabs do their own work. The overview is built
// at once; every other page when it is first shown or first asked for (its
// accessor below), and it reads the store then. A route reaches only the
// pages already built.
class MainWindow : public QMainWindow, public AboutBoxHost
{
    Q_OBJECT

public:
    // Creates the store (data folders, database file, defaults) and builds
    // everything. Throws when the store cannot be opened.
    MainWindow();
    // Builds everything over a store opened by the caller.
    explicit MainWindow(std::unique_ptr<DatabaseManager> db);
    // The same, with the first screen's reads already begun over `db`.
    MainWindow(std::unique_ptr<DatabaseManager> db, std::unique_ptr<StartupReads> reads);
    ~MainWindow() override;

    DatabaseManager &db() const { return *db_; }
    QTabWidget *tab_widget() const { return tab_widget_; }
    QStatusBar *status_bar() const { return status_bar_; }
    bool important_events_shown() const { return important_events_shown_; }

    // A finished change, shown for 3 seconds.
    void show_status(const QString &text);

    void apply_theme();
    // Reads the active vehicles once and hands them to every tab, which
    // re-fills its own vehicle filter if it has one (vehicles_listed).
    void refresh_all_comboboxes();

    // The twelve tabs, each added once by setup_ui in this order; all but the
    // overview are built later, when first needed.
    void setup_overview_tab();
    void setup_vehicles_tab();
    void setup_drivers_tab();
    void setup_assignments_tab();
    void setup_incomes_tab();
    void setup_expenses_tab();
    void setup_taxes_tab();
    void setup_maintenance_tab();
    void setup_oil_changes_tab();
    void setup_equipment_tab();
    void setup_infrastructure_tab();
    void setup_help_tab();

    void update_overview_stats();
    // Reads the events and shows the alert, as the window's start does.
    void show_important_events();

    // What the shortcuts and the quick-access buttons add.
    void add_vehicle();
    void add_driver();
    void add_income();
    void add_expense();
    // The expenses tab on the fuel entries of one vehicle.
    void show_fuel_entries(qint64 vehicle_id);
    void add_tax();
    void add_infrastructure_expense();
    void calculate_all_salary();

    // Tools
    void open_calculator();
    void open_calendar();
    void open_settings();
    void edit_company_info();
    // "Подключение к серверу…": a choice made there is announced by data_choice_changed.
    void choose_server();
    // "Перенести данные на сервер…" and "Сохранить данные сервера в файл…".
    void move_data_to_server();
    void save_server_data_to_file();

    // Tools: export, backup, manual, About
    void export_to_excel();
    // "Экспорт в Excel за период…": every record of a chosen period.
    void export_period_to_excel();
    // The current tab, through the print preview or as a PDF file.
    void print_current_tab();
    void export_current_tab_pdf();
    void create_backup();
    void show_manual();
    // Also a record dialog's What's-This request.
    void show_about() override;

    // Daily automatic backup and restore
    // Once per local day, called at start once the window is on screen and
    // the start-up alert has run. The copy runs on a worker thread, its
    // progress in the status bar; a failure is logged and shown there, never
    // stops the program.
    void make_daily_backup();
    // Returns once the daily copy started by make_daily_backup() has ended,
    // the window's events going on meanwhile.
    void wait_for_daily_backup();
    void restore_backup();
    // Every tab re-reads the store (after the whole database changed).
    void refresh_all_tabs();
    // Profitability per vehicle
    void open_profitability();
    // Re-reads the open window, if there is one.
    void refresh_profitability();
    ProfitabilityWindow *profitability_window() const;

    // Each page is built here if it was not yet.
    QWidget *page(int index) const;
    OverviewTab *overview_tab() const { return overview_tab_; }
    VehiclesTab *vehicles_tab() const;
    IncomesTab *incomes_tab() const;
    MaintenanceTab *maintenance_tab() const;
    OilChangesTab *oil_changes_tab() const;
    EquipmentTab *equipment_tab() const;
    ExpensesTab *expenses_tab() const;
    TaxesTab *taxes_tab() const;
    InfrastructureTab *infrastructure_tab() const;
    DriversTab *drivers_tab() const;
    AssignmentsTab *assignments_tab() const;
    HelpTab *help_tab() const;

Q_SIGNALS:
    // The active vehicles by plate, read after the register changed.
    void vehicles_listed(const RecordList &vehicles);
    // The same after another workstation changed the register: the filters keep their choice.
    void vehicles_listed_elsewhere(const RecordList &vehicles);
    // Another data set was chosen (a server or the file): the frame opens it.
    void data_choice_changed();

protected:
    // A copy still running is stopped and waited for: it leaves no file
    // under a final name.
    void closeEvent(QCloseEvent *event) override;

private:
    // The views that show the changed tables follow a change made on
    // another workstation.
    void refresh_changed_tables(const QSet<QString> &tables);
    // The vehicle filters read the register again, each keeping its choice.
    void follow_vehicle_register();
    void watch_the_server();
    void setup_ui();
    void setup_menu();
    void setup_shortcuts();
    // Adds the tab at `index` under `title`; its page, built when first
    // needed, is a Tab over the store, connected.
    template <typename Tab> void add_tab(int index, const QString &title);
    // Connects the signals every tab shares.
    void connect_tab(TabBase *tab);
    void on_vehicles_changed();
    void on_drivers_changed();

    std::unique_ptr<DatabaseManager> db_;
    QTabWidget *tab_widget_ = nullptr;
    QStatusBar *status_bar_ = nullptr;
    // What the status bar says of the server while it cannot be reached.
    ServerWatch *server_watch_ = nullptr;
    QPointer<QWidget> calculator_dialog_;
    QPointer<QWidget> calendar_dialog_;
    QPointer<ProfitabilityWindow> profitability_window_;
    DailyBackup *daily_backup_ = nullptr;
    bool important_events_shown_ = false;

    // Dropped first when the window goes: the teardown's own tab changes
    // build nothing.
    std::unique_ptr<DeferredPages> pages_;
    OverviewTab *overview_tab_ = nullptr;
};
