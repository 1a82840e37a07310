#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QVector>

#include <memory>
#include <utility>

class AssignmentsTab;
class CopyJob;
class DatabaseManager;
class EquipmentTab;
class ExpensesTab;
class DriversTab;
class IncomesTab;
class InfrastructureTab;
class MaintenanceTab;
class OilChangesTab;
class OverviewTab;
class ProfitabilityWindow;
class QComboBox;
class QStatusBar;
class QTabWidget;
class TabBase;
class TaxesTab;
class VehiclesTab;

// The frame of the program: twelve tabs, menus, shortcuts, status bar and
// theme. It owns the store, builds the tabs, and routes the refreshes
// between them; the tabs do their own work.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Creates the store (data folders, database file, defaults) and builds
    // everything. Throws when the store cannot be opened.
    MainWindow();
    ~MainWindow() override;

    DatabaseManager &db() const { return *db_; }
    QTabWidget *tab_widget() const { return tab_widget_; }
    QStatusBar *status_bar() const { return status_bar_; }
    bool important_events_shown() const { return important_events_shown_; }

    // A finished change, shown for 3 seconds.
    void show_status(const QString &text);

    void apply_theme();
    void refresh_all_comboboxes();

    // Overview
    void setup_overview_tab();
    void update_overview_stats();
    void show_important_events();

    // Vehicles
    void setup_vehicles_tab();
    void refresh_vehicles();
    void add_vehicle();
    void edit_vehicle();
    void delete_vehicle();

    // Drivers
    void setup_drivers_tab();
    void refresh_drivers();
    void add_driver();
    void edit_driver();
    void delete_driver();

    // Assignments
    void setup_assignments_tab();
    void refresh_assignments();
    void add_assignment();
    void edit_assignment();
    void delete_assignment();

    // Salary
    void calculate_all_salary();
    void calculate_driver_salary();

    // Incomes
    void setup_incomes_tab();
    void refresh_incomes();
    void clear_income_filters();
    void add_income();
    void edit_income();
    void delete_income();

    // Maintenance
    void setup_maintenance_tab();
    void refresh_maintenance();
    void clear_maintenance_filters();
    void add_maintenance();
    void edit_maintenance();
    void delete_maintenance();

    // Oil changes
    void setup_oil_changes_tab();
    void refresh_oil_changes();
    void clear_oil_changes_filters();
    void add_oil_change();
    void edit_oil_change();
    void delete_oil_change();

    // Equipment
    void setup_equipment_tab();
    void refresh_equipment();
    void clear_equipment_filters();
    void refresh_equipment_categories();
    void add_equipment();
    void edit_equipment();
    void delete_equipment();
    // Expenses
    void setup_expenses_tab();
    void refresh_expenses();
    void clear_expense_filters();
    void add_expense();
    void edit_expense();
    void delete_expense();

    // Taxes
    void setup_taxes_tab();
    void refresh_taxes();
    void clear_tax_filters();
    void add_tax();
    void edit_tax();
    void delete_tax();

    // Infrastructure
    void setup_infrastructure_tab();
    void refresh_infrastructure();
    void clear_infrastructure_filters();
    void add_infrastructure_category(const QString &category_type);
    void add_infrastructure_expense();
    void edit_infrastructure_expense();
    void delete_infrastructure_expense();
    // Tools
    void open_calculator();
    void open_calendar();
    void open_settings();
    void edit_company_info();

    // Tools: export, backup, manual, About
    void export_to_excel();
    // The current tab, through the print preview or as a PDF file.
    void print_current_tab();
    void export_current_tab_pdf();
    void create_backup();
    void setup_help_tab();
    void show_manual();
    // Also found by name: a record dialog's What's-This request calls it.
    Q_INVOKABLE void show_about();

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

    OverviewTab *overview_tab() const { return overview_tab_; }
    VehiclesTab *vehicles_tab() const { return vehicles_tab_; }
    IncomesTab *incomes_tab() const { return incomes_tab_; }
    MaintenanceTab *maintenance_tab() const { return maintenance_tab_; }
    OilChangesTab *oil_changes_tab() const { return oil_changes_tab_; }
    EquipmentTab *equipment_tab() const { return equipment_tab_; }
    ExpensesTab *expenses_tab() const { return expenses_tab_; }
    TaxesTab *taxes_tab() const { return taxes_tab_; }
    InfrastructureTab *infrastructure_tab() const { return infrastructure_tab_; }
    DriversTab *drivers_tab() const { return drivers_tab_; }
    AssignmentsTab *assignments_tab() const { return assignments_tab_; }

protected:
    // A copy still running is stopped and waited for: it leaves no file
    // under a final name.
    void closeEvent(QCloseEvent *event) override;

private:
    void setup_ui();
    void setup_menu();
    void setup_shortcuts();
    // A page whose content is not built yet.
    void add_empty_tab(const QString &object_name, const QString &title);
    // Connects the signals every tab shares.
    void connect_tab(TabBase *tab);
    // Hands the overview's quick-access buttons their operations.
    void connect_quick_access();
    void on_vehicles_changed();
    void on_drivers_changed();
    // The vehicle filters of the tabs that have one, in their fixed order.
    QVector<std::pair<QComboBox *, QString>> vehicle_filters() const;

    std::unique_ptr<DatabaseManager> db_;
    QTabWidget *tab_widget_ = nullptr;
    QStatusBar *status_bar_ = nullptr;
    QPointer<QWidget> calculator_dialog_;
    QPointer<QWidget> calendar_dialog_;
    QPointer<ProfitabilityWindow> profitability_window_;
    QPointer<CopyJob> daily_backup_;
    bool important_events_shown_ = false;

    OverviewTab *overview_tab_ = nullptr;
    VehiclesTab *vehicles_tab_ = nullptr;
    IncomesTab *incomes_tab_ = nullptr;
    MaintenanceTab *maintenance_tab_ = nullptr;
    OilChangesTab *oil_changes_tab_ = nullptr;
    EquipmentTab *equipment_tab_ = nullptr;
    ExpensesTab *expenses_tab_ = nullptr;
    TaxesTab *taxes_tab_ = nullptr;
    InfrastructureTab *infrastructure_tab_ = nullptr;
    DriversTab *drivers_tab_ = nullptr;
    AssignmentsTab *assignments_tab_ = nullptr;
};
