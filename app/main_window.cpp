/*
 * Builds the main window around one open store and carries changes between its parts. Except for
 * the overview, the tabs are registered with DeferredPages and built when first shown or asked
 * for. A built tab reports its changes by signals, and connect_tab() leads them to the overview,
 * the vehicle filters and the profitability window. Changes made by other workstations come
 * through ServerWatch into refresh_changed_tables(), which touches built pages only. Menu actions
 * mostly hand over to helper classes, giving them this window and the store. Tabs hold a reference
 * to the store, so they must be gone before it closes.
 */
#include "app/main_window.h"

#include "app/base/guarded_call.h"
#include "app/base/status_tip_filter.h"
#include "app/base/user_prompt.h"
#include "app/compact_tab_style.h"
#include "app/daily_backup.h"
#include "app/deferred_pages.h"
#include "app/server_watch.h"
#include "app/startup_alert.h"
#include "app/startup_reads.h"
#include "app/tool_window.h"
#include "app/window_actions.h"
#include "app/window_pages.h"
#include "app/window_theme.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tools/about_box.h"
#include "tools/backup_action.h"
#include "tools/calculator_dialog.h"
#include "tools/calendar_dialog.h"
#include "tools/company_info_dialog.h"
#include "tools/core/copy_job.h"
#include "tools/excel_export_action.h"
#include "tools/help_tab.h"
#include "tools/profitability_window.h"
#include "tools/restore_action.h"
#include "tools/server_connection_dialog.h"
#include "tools/server_restore_action.h"
#include "tools/server_transfer_action.h"
#include "tools/settings_dialog.h"
#include "tools/tab_print_action.h"
#include "trelvix_version.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/expenses_tab.h"
#include "views/money/incomes_tab.h"
#include "views/money/infrastructure_tab.h"
#include "views/money/salary_actions.h"
#include "views/money/taxes_tab.h"
#include "views/overview/overview_tab.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

constexpr int status_timeout_ms = 3000;

// The "backups" folder beside the database file: /data/base.db gives /data/backups. The manual
// backup, the daily copy and the restore all use it, so they must go on sharing this one function.
QString backups_folder_of(const DatabaseManager &db)
{
    return QFileInfo(db.db_path()).dir().filePath(QStringLiteral("backups"));
}

} // namespace

MainWindow::MainWindow() : MainWindow(std::make_unique<DatabaseManager>()) {}

MainWindow::MainWindow(std::unique_ptr<DatabaseManager> db) : MainWindow(std::move(db), nullptr) {}

// `begun` lets a caller start the reads before the window exists; when it is null they are started
// here. The store is moved into db_ before the body runs, so *db_ is already usable, while `db` is
// empty by then.
MainWindow::MainWindow(std::unique_ptr<DatabaseManager> db, std::unique_ptr<StartupReads> begun) : db_(std::move(db))
{
    // The alert and the overview's first fill show the same events: read
    // once, on a thread of their own while the window is built. Held here,
    // the reads end before the store does if the building throws.
    const std::unique_ptr<StartupReads> owned =
        begun ? std::move(begun) : std::make_unique<StartupReads>(*db_, Clock::today());
    StartupReads &reads = *owned;
    setObjectName(QStringLiteral("main_window"));
    // Which data is open, as the About box says it too.
    setWindowTitle(QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION " (Полностью исправленная версия) — ") +
                   db_->data_description());
    setMinimumSize(1200, 700);
    showMaximized();

    // Before the widgets: they take the palette as they are made, where a
    // palette set afterwards goes through every one of them.
    apply_theme();
    // Creates overview_tab_ and the status bar, so it has to come before the reads are handed to
    // the overview below.
    setup_ui();
    setup_shortcuts();
    // The overview fills as it is first shown, which is after this.
    if (reads.figures()) {
        overview_tab_->use_once(*reads.figures());
    }
    // A failed read at start was logged and skips the alert.
    if (reads.events()) {
        overview_tab_->use_once(*reads.events());
        // The flag is passed in and set only when show() returns true, so an alert that did not
        // appear leaves it as it was. show_important_events() shares it.
        if (StartupAlert::show(this, *db_, important_events_shown_, *reads.events())) {
            important_events_shown_ = true;
        }
    }
}

MainWindow::~MainWindow()
{
    // The tab widget switches pages as they go: no page is built for that.
    pages_.reset();
    // The tabs hold a reference to the store: they go while it is still open,
    // not after it, as the base class's clean-up would have it.
    delete takeCentralWidget();
}

// The order of the setup calls is the order of the tabs and must agree with the page constants:
// DeferredPages::add() asserts that each index is the next free place. To move a tab, change both.
void MainWindow::setup_ui()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    tab_widget_ = new QTabWidget(central);
    tab_widget_->setObjectName(QStringLiteral("tab_widget"));
    pages_ = std::make_unique<DeferredPages>(tab_widget_);
    layout->addWidget(tab_widget_);
    setCentralWidget(central);

    setup_overview_tab();
    setup_vehicles_tab();
    setup_drivers_tab();
    setup_assignments_tab();
    setup_incomes_tab();
    setup_expenses_tab();
    setup_taxes_tab();
    setup_maintenance_tab();
    setup_oil_changes_tab();
    setup_equipment_tab();
    setup_infrastructure_tab();
    setup_help_tab();
    // After the last tab is added, so that every title counts; the placeholders already carry the
    // real titles.
    CompactTabStyle::fit_to_width(tab_widget_);

    status_bar_ = statusBar();
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->showMessage(QStringLiteral("Готово к работе"));
    new StatusTipFilter(this, status_bar_);
    // Made once the status bar exists, since the daily copy and the server watch are both given
    // the pointer to it.
    daily_backup_ = new DailyBackup(this, status_bar_);
    watch_the_server();

    setup_menu();
}

// Registers a page of type Tab, which must derive from TabBase and take the store and a parent.
// The factory runs later, at the first need, and connects the tab before it replaces its
// placeholder, so a page is never shown unconnected. The factory captures this window; the
// destructor drops pages_ first, and with it the factories not yet used.
template <typename Tab> void MainWindow::add_tab(int index, const QString &title)
{
    pages_->add(index, title, [this](QWidget *parent) {
        auto *tab = new Tab(*db_, parent);
        connect_tab(tab);
        return tab;
    });
}

// Builds the page if it is still waiting, although the method is const. Where a waiting page
// should stay unbuilt, use pages_->built_page() or built_as().
QWidget *MainWindow::page(int index) const
{
    return pages_->page(index);
}

// Called once for each tab as it is built; a second call would double every connection. A tab not
// built yet gets none of these signals and needs none, as it reads the store when it is made.
void MainWindow::connect_tab(TabBase *tab)
{
    connect(tab, &TabBase::status_message, this, &MainWindow::show_status);
    connect(tab, &TabBase::vehicles_changed, this, &MainWindow::on_vehicles_changed);
    connect(tab, &TabBase::drivers_changed, this, &MainWindow::on_drivers_changed);
    connect(tab, &TabBase::assignments_changed, this, [this] {
        // built_as() gives null for a waiting page, so a change of assignments does not build the
        // vehicles tab just to refresh it.
        if (auto *vehicles = pages_->built_as<VehiclesTab>(vehicles_page)) {
            vehicles->request_refresh();
        }
    });
    connect(tab, &TabBase::figures_changed, this, &MainWindow::update_overview_stats);
    // Two signals carry the vehicle list: vehicles_listed after a change in this window or a
    // restore, vehicles_listed_elsewhere after another workstation's change, where the filters
    // keep their choice.
    connect(this, &MainWindow::vehicles_listed, tab, &TabBase::refill_vehicle_filter);
    connect(this, &MainWindow::vehicles_listed_elsewhere, tab, &TabBase::follow_vehicle_register);
}

void MainWindow::setup_menu()
{
    window_actions::add_menus(*this);
}

void MainWindow::setup_shortcuts()
{
    window_actions::add_shortcuts(*this);
}

void MainWindow::apply_theme()
{
    WindowTheme::apply(*this, *db_);
}

// The text goes after status_timeout_ms, 3000 ms or three seconds, unlike the messages shown
// without a timeout, which stay until replaced.
void MainWindow::show_status(const QString &text)
{
    status_bar_->showMessage(text, status_timeout_ms);
}

// Reads the vehicles once and sends the same list to every built tab. When the read fails no
// signal is sent, so the filters keep the list they have instead of becoming empty.
void MainWindow::refresh_all_comboboxes()
{
    RecordList vehicles;
    if (!run_guarded(this, QStringLiteral("refresh_all_comboboxes"), [&] { vehicles = db_->get_all_vehicles(); })) {
        return;
    }
    // The tabs are connected in their order on the tab widget.
    Q_EMIT vehicles_listed(vehicles);
}

void MainWindow::on_vehicles_changed()
{
    // The vehicles tab has already refreshed itself, like every tab after its
    // own change; here the other views that list vehicles follow.
    if (auto *assignments = pages_->built_as<AssignmentsTab>(assignments_page)) {
        assignments->request_refresh();
    }
    refresh_all_comboboxes();
    update_overview_stats();
}

void MainWindow::on_drivers_changed()
{
    refresh_all_comboboxes();
}

// Has to run before the other tabs are set up, so that the overview takes the first place. It goes
// straight into the tab widget and never waits in pages_, so built_page() returns it like any
// built page.
void MainWindow::setup_overview_tab()
{
    // The first page: shown at once, so built at once.
    overview_tab_ = new OverviewTab(*db_, tab_widget_);
    connect_tab(overview_tab_);
    tab_widget_->addTab(overview_tab_, QStringLiteral("📊 Обзор"));
    // True opens the drivers page, false the vehicles page. The change of the current tab makes
    // DeferredPages build the page if needed.
    connect(overview_tab_, &OverviewTab::expired_documents_requested, this,
            [this](bool drivers_only) { tab_widget_->setCurrentIndex(drivers_only ? drivers_page : vehicles_page); });
    connect(overview_tab_, &OverviewTab::fuel_entries_requested, this, &MainWindow::show_fuel_entries);
    window_actions::connect_quick_access(*this);
}

// Refreshes everything that shows totals. The profitability window is not a tab, so it has to be
// told separately.
void MainWindow::update_overview_stats()
{
    overview_tab_->request_refresh();
    refresh_profitability();
}

void MainWindow::show_important_events()
{
    if (StartupAlert::show(this, *db_, important_events_shown_)) {
        important_events_shown_ = true;
    }
}

void MainWindow::setup_vehicles_tab()
{
    add_tab<VehiclesTab>(vehicles_page, QStringLiteral("🚚 ТС"));
}

// Like the other accessors of this kind, it builds the page on the first call. The add_… actions
// rely on that and use the result without a null check.
VehiclesTab *MainWindow::vehicles_tab() const
{
    return pages_->page_as<VehiclesTab>(vehicles_page);
}

// Works from any tab: the vehicles page is built if necessary, but this method does not bring it
// to the front.
void MainWindow::add_vehicle()
{
    vehicles_tab()->add_vehicle();
}

void MainWindow::setup_incomes_tab()
{
    add_tab<IncomesTab>(incomes_page, QStringLiteral("💰 Доходы"));
}

IncomesTab *MainWindow::incomes_tab() const
{
    return pages_->page_as<IncomesTab>(incomes_page);
}

void MainWindow::add_income()
{
    incomes_tab()->add_income();
}

void MainWindow::setup_maintenance_tab()
{
    add_tab<MaintenanceTab>(maintenance_page, QStringLiteral("🔧 Техобслуживание"));
}

MaintenanceTab *MainWindow::maintenance_tab() const
{
    return pages_->page_as<MaintenanceTab>(maintenance_page);
}

void MainWindow::setup_oil_changes_tab()
{
    add_tab<OilChangesTab>(oil_changes_page, QStringLiteral("🛢️ Замена моторного масла"));
}

OilChangesTab *MainWindow::oil_changes_tab() const
{
    return pages_->page_as<OilChangesTab>(oil_changes_page);
}

void MainWindow::setup_equipment_tab()
{
    add_tab<EquipmentTab>(equipment_page, QStringLiteral("📦 Требуется"));
}

EquipmentTab *MainWindow::equipment_tab() const
{
    return pages_->page_as<EquipmentTab>(equipment_page);
}

void MainWindow::setup_expenses_tab()
{
    add_tab<ExpensesTab>(expenses_page, QStringLiteral("💸 Расходы"));
}

ExpensesTab *MainWindow::expenses_tab() const
{
    return pages_->page_as<ExpensesTab>(expenses_page);
}

// The entries are chosen first and the page is shown second, so it comes to the front already set
// to the vehicle asked for.
void MainWindow::show_fuel_entries(qint64 vehicle_id)
{
    expenses_tab()->show_fuel_entries(vehicle_id);
    tab_widget_->setCurrentIndex(expenses_page);
}

void MainWindow::add_expense()
{
    expenses_tab()->add_expense();
}

void MainWindow::setup_taxes_tab()
{
    add_tab<TaxesTab>(taxes_page, QStringLiteral("💼 Налоги"));
}

TaxesTab *MainWindow::taxes_tab() const
{
    return pages_->page_as<TaxesTab>(taxes_page);
}

void MainWindow::add_tax()
{
    taxes_tab()->add_tax();
}

void MainWindow::setup_infrastructure_tab()
{
    add_tab<InfrastructureTab>(infrastructure_page, QStringLiteral("🏗️ Инфраструктура"));
}

InfrastructureTab *MainWindow::infrastructure_tab() const
{
    return pages_->page_as<InfrastructureTab>(infrastructure_page);
}

void MainWindow::add_infrastructure_expense()
{
    infrastructure_tab()->add_infrastructure_expense();
}

void MainWindow::setup_drivers_tab()
{
    add_tab<DriversTab>(drivers_page, QStringLiteral("👨 Водители"));
}

DriversTab *MainWindow::drivers_tab() const
{
    return pages_->page_as<DriversTab>(drivers_page);
}

void MainWindow::add_driver()
{
    drivers_tab()->add_driver();
}

void MainWindow::setup_assignments_tab()
{
    add_tab<AssignmentsTab>(assignments_page, QStringLiteral("📋 Назначения"));
}

AssignmentsTab *MainWindow::assignments_tab() const
{
    return pages_->page_as<AssignmentsTab>(assignments_page);
}

void MainWindow::calculate_all_salary()
{
    salary_actions::calculate_all(*db_, this);
}

void MainWindow::open_calculator()
{
    ToolWindow::show_single(calculator_dialog_, [this]() -> QWidget * { return new CalculatorDialog(this); });
}

// build() may return an empty pointer, which open_settings() checks for as well; release() then
// passes null on, otherwise it hands over the finished dialog.
void MainWindow::open_calendar()
{
    ToolWindow::show_single(calendar_dialog_,
                            [this]() -> QWidget * { return ToolWindow::build<CalendarDialog>(this, *db_).release(); });
}

void MainWindow::open_settings()
{
    std::unique_ptr<SettingsDialog> dialog = ToolWindow::build<SettingsDialog>(this, *db_);
    // The theme is applied again only after the dialog is accepted; a dialog that could not be
    // built or was cancelled changes nothing here.
    if (dialog && dialog->exec() == QDialog::Accepted) {
        apply_theme();
        show_status(QStringLiteral("Настройки сохранены"));
    }
}

void MainWindow::edit_company_info()
{
    std::unique_ptr<CompanyInfoDialog> dialog = ToolWindow::build<CompanyInfoDialog>(this, *db_);
    if (dialog && dialog->exec() == QDialog::Accepted) {
        show_status(QStringLiteral("Сведения о предприятии обновлены"));
    }
}

void MainWindow::export_to_excel()
{
    ExcelExportAction::run(this, *db_);
}

void MainWindow::export_period_to_excel()
{
    ExcelExportAction::run_for_period(this, *db_);
}

void MainWindow::print_current_tab()
{
    TabPrintAction::print(this, *db_, tab_widget_);
}

void MainWindow::export_current_tab_pdf()
{
    TabPrintAction::export_pdf(this, *db_, tab_widget_);
}

void MainWindow::create_backup()
{
    BackupAction::run(this, *db_, backups_folder_of(*db_));
}

// Not added through add_tab(): the help page takes no store and is not given to connect_tab(), so
// the vehicle lists are not sent to it.
void MainWindow::setup_help_tab()
{
    pages_->add(help_page, QStringLiteral("📚 Справка"), [](QWidget *parent) { return new HelpTab(parent); });
}

HelpTab *MainWindow::help_tab() const
{
    return pages_->page_as<HelpTab>(help_page);
}

void MainWindow::show_manual()
{
    tab_widget_->setCurrentIndex(help_page);
}

void MainWindow::show_about()
{
    AboutBox::show(this, db_->data_description());
}

// The window goes on with its present db_; a successful move is only announced by
// data_choice_changed, and whoever listens has to act on it.
void MainWindow::move_data_to_server()
{
    if (ServerTransferAction::move_to_server(this, *db_)) {
        Q_EMIT data_choice_changed();
    }
}

void MainWindow::save_server_data_to_file()
{
    ServerTransferAction::save_server_to_file(this, *db_);
}

void MainWindow::choose_server()
{
    ServerConnectionDialog dialog(QFileInfo(db_->db_path()).dir().path(), this);
    // Both conditions count: a dialog accepted with the choice `none` announces nothing.
    if (dialog.exec() == QDialog::Accepted && dialog.choice() != ServerConnectionDialog::Choice::none) {
        Q_EMIT data_choice_changed();
    }
}

// Returns while the copy runs on its own thread. DailyBackup decides between a file copy and a
// server dump, and does not make a second one for the same day.
void MainWindow::make_daily_backup()
{
    daily_backup_->start(*db_, backups_folder_of(*db_));
}

// While a copy runs this waits in a nested event loop, so timers, signals and user input are still
// handled before it returns.
void MainWindow::wait_for_daily_backup()
{
    daily_backup_->wait();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The daily copy's job is a direct child of this window. It is stopped and waited for here, so
    // its thread does not go on working behind a closed window; what it left half-written is
    // removed by the next DailyBackup::start().
    for (CopyJob *job : findChildren<CopyJob *>(QString(), Qt::FindDirectChildrenOnly)) {
        job->stop_and_wait();
    }
    // On a server the window's size and last tab are this person's, kept on their computer.
    if (server_watch_) {
        server_watch_->save_window();
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::restore_backup()
{
    // Everything shown, the profitability window too, was of the data replaced.
    const auto reread = [this] {
        refresh_all_tabs();
        refresh_profitability();
    };
    // Both actions get the same folder and the same reread callback; only the kind of store
    // decides between them. The message appears only when the action returns true.
    if (db_->is_server() ? ServerRestoreAction::run(this, *db_, backups_folder_of(*db_), reread)
                         : RestoreAction::run(this, *db_, backups_folder_of(*db_), reread)) {
        show_status(QStringLiteral("Данные восстановлены из резервной копии"));
    }
}

// Used after a restore, when nothing on screen can be kept. The theme is applied again too, as it
// is taken with the store.
void MainWindow::refresh_all_tabs()
{
    apply_theme();
    // The filters first: they stand on "Все" afterwards, and the tables then
    // show what the filters say.
    refresh_all_comboboxes();
    for (int index = 0; index < tab_widget_->count(); ++index) {
        // A waiting page is a plain QWidget placeholder, so the cast gives null and the page stays
        // unbuilt; it will read the restored data when it is made.
        if (auto *tab = qobject_cast<TabBase *>(tab_widget_->widget(index))) {
            tab->request_refresh();
        }
    }
}

void MainWindow::open_profitability()
{
    ToolWindow::show_single(profitability_window_, [this]() -> ProfitabilityWindow * {
        // The overview's period; a window whose first read fails is not shown.
        auto window = std::make_unique<ProfitabilityWindow>(*db_, overview_tab_->start_date_edit()->date(),
                                                            overview_tab_->end_date_edit()->date(), this);
        // On this return the unique_ptr deletes the window, which also takes it off this window's
        // list of children. Only a window that has been filled is released below.
        if (!window->refresh()) {
            return nullptr;
        }
        // The overview's own "🔄 Обновить" re-reads the file: the window follows it too.
        connect(overview_tab_->refresh_button(), &QPushButton::clicked, window.get(), &ProfitabilityWindow::refresh);
        return window.release();
    });
}

// Unlike the tab accessors this creates nothing: the result is null while there is no such window.
ProfitabilityWindow *MainWindow::profitability_window() const
{
    return profitability_window_;
}

void MainWindow::refresh_profitability()
{
    if (profitability_window_) {
        profitability_window_->refresh();
    }
}

// With a file no watch is created and server_watch_ stays null, which closeEvent() relies on.
void MainWindow::watch_the_server()
{
    if (db_->is_server()) {
        server_watch_ = new ServerWatch(*db_, *this, tab_widget_, status_bar_);
        connect(server_watch_, &ServerWatch::tables_changed, this, &MainWindow::refresh_changed_tables);
        connect(server_watch_, &ServerWatch::connection_back, this, [this] {
            // Anything may have changed meanwhile: every built tab reads again
            // as after another workstation's change, the filters keeping their choice.
            refresh_changed_tables(tables_shown());
            show_status(QStringLiteral("Связь с сервером восстановлена"));
        });
    }
}

// Reads the same list as refresh_all_comboboxes() but sends it by the other signal, so that
// another person's change does not reset the filters the user has set. A failed read sends
// nothing.
void MainWindow::follow_vehicle_register()
{
    RecordList vehicles;
    if (run_guarded(this, QStringLiteral("follow_vehicle_register"), [&] { vehicles = db_->get_all_vehicles(); })) {
        Q_EMIT vehicles_listed_elsewhere(vehicles);
    }
}

void MainWindow::refresh_changed_tables(const QSet<QString> &tables)
{
    // The vehicle filters first, then the tables read under them. A page not
    // built yet reads both when it is built.
    if (tables.contains(QStringLiteral("vehicles"))) {
        follow_vehicle_register();
    }
    // A set, so a page showing several of the changed tables is refreshed once. Its order is not
    // fixed, which is why the filters are brought up to date before the loop and not within it.
    const QSet<int> pages = pages_showing(tables);
    for (int index : pages) {
        // built_page() returns null for a waiting page and the cast passes null through, so such a
        // page is skipped.
        if (auto *tab = qobject_cast<TabBase *>(pages_->built_page(index))) {
            tab->refresh_changed();
        }
    }
    // The loop reaches tabs only; the profitability window follows whenever the overview's tables
    // have changed.
    if (pages.contains(overview_page)) {
        refresh_profitability();
    }
}
