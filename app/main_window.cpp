#include "app/main_window.h"

#include "app/status_tip_filter.h"
#include "app/user_prompt.h"
#include "app/window_shortcut_filter.h"
#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "store/settings_keys.h"
#include "store/store_error_text.h"
#include "tools/about_box.h"
#include "tools/auto_backup.h"
#include "tools/backup_action.h"
#include "tools/calculator_dialog.h"
#include "tools/calendar_dialog.h"
#include "tools/company_info_dialog.h"
#include "tools/copy_job.h"
#include "tools/excel_export_action.h"
#include "tools/help_tab.h"
#include "tools/profitability_window.h"
#include "tools/restore_action.h"
#include "tools/settings_dialog.h"
#include "tools/tab_print_action.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/expenses_tab.h"
#include "views/money/incomes_tab.h"
#include "views/money/infrastructure_tab.h"
#include "views/money/salary_actions.h"
#include "views/money/taxes_tab.h"
#include "views/overview/important_events.h"
#include "views/overview/overview_tab.h"
#include "views/overview/quick_access_panel.h"
#include "views/record_values.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPushButton>
#include <QSplashScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

constexpr int status_timeout_ms = 3000;

QPalette dark_palette()
{
    QPalette palette;
    const QColor dark(53, 53, 53);
    const QColor link(42, 130, 218);
    palette.setColor(QPalette::Window, dark);
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(25, 25, 25));
    palette.setColor(QPalette::AlternateBase, dark);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::white);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, dark);
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::Highlight, link);
    palette.setColor(QPalette::HighlightedText, Qt::black);
    return palette;
}

void log_failure(const char *where, const std::exception &error)
{
    qCritical().noquote() << where << QString::fromUtf8(error.what());
}

} // namespace

MainWindow::MainWindow() : db_(std::make_unique<DatabaseManager>())
{
    setObjectName(QStringLiteral("main_window"));
    setWindowTitle(QStringLiteral("🚚 Трелвикс v9.1.0 (Полностью исправленная версия)"));
    setMinimumSize(1200, 700);
    showMaximized();

    setup_ui();
    setup_shortcuts();
    apply_theme();
    show_important_events();
}

MainWindow::~MainWindow()
{
    // The tabs hold a reference to the store: they go while it is still open,
    // not after it, as the base class's clean-up would have it.
    delete takeCentralWidget();
}

void MainWindow::setup_ui()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    tab_widget_ = new QTabWidget(central);
    tab_widget_->setObjectName(QStringLiteral("tab_widget"));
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

    status_bar_ = statusBar();
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->showMessage(QStringLiteral("Готово к работе"));
    new StatusTipFilter(this, status_bar_);

    setup_menu();
}

void MainWindow::add_empty_tab(const QString &object_name, const QString &title)
{
    auto *page = new QWidget(tab_widget_);
    page->setObjectName(object_name);
    tab_widget_->addTab(page, title);
}

void MainWindow::connect_tab(TabBase *tab)
{
    connect(tab, &TabBase::status_message, this, &MainWindow::show_status);
    connect(tab, &TabBase::vehicles_changed, this, &MainWindow::on_vehicles_changed);
    connect(tab, &TabBase::drivers_changed, this, &MainWindow::on_drivers_changed);
    connect(tab, &TabBase::assignments_changed, this, &MainWindow::refresh_vehicles);
    connect(tab, &TabBase::figures_changed, this, &MainWindow::update_overview_stats);
}

void MainWindow::setup_menu()
{
    QMenuBar *bar = menuBar();

    QMenu *file_menu = bar->addMenu(QStringLiteral("Файл"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    QAction *company_action = file_menu->addAction(QStringLiteral("Сведения о предприятии"));
    connect(company_action, &QAction::triggered, this, &MainWindow::edit_company_info);
    QAction *export_action = file_menu->addAction(QStringLiteral("Экспорт в Excel"));
    connect(export_action, &QAction::triggered, this, &MainWindow::export_to_excel);
    QAction *print_action = file_menu->addAction(QStringLiteral("Печать…"));
    print_action->setObjectName(QStringLiteral("action_print_menu"));
    connect(print_action, &QAction::triggered, this, &MainWindow::print_current_tab);
    QAction *pdf_action = file_menu->addAction(QStringLiteral("Экспорт в PDF…"));
    pdf_action->setObjectName(QStringLiteral("action_export_pdf"));
    connect(pdf_action, &QAction::triggered, this, &MainWindow::export_current_tab_pdf);
    QAction *backup_action = file_menu->addAction(QStringLiteral("Создать резервную копию"));
    connect(backup_action, &QAction::triggered, this, &MainWindow::create_backup);
    QAction *restore_action = file_menu->addAction(QStringLiteral("Восстановить из резервной копии…"));
    connect(restore_action, &QAction::triggered, this, &MainWindow::restore_backup);
    file_menu->addSeparator();
    QAction *settings_action = file_menu->addAction(QStringLiteral("Настройки"));
    connect(settings_action, &QAction::triggered, this, &MainWindow::open_settings);
    file_menu->addSeparator();
    QAction *quit_action = file_menu->addAction(QStringLiteral("Выход"));
    connect(quit_action, &QAction::triggered, this, &QWidget::close);

    QMenu *service_menu = bar->addMenu(QStringLiteral("Сервис"));
    service_menu->setObjectName(QStringLiteral("service_menu"));
    QAction *calendar_action = service_menu->addAction(QStringLiteral("Календарь"));
    connect(calendar_action, &QAction::triggered, this, &MainWindow::open_calendar);
    QAction *calculator_action = service_menu->addAction(QStringLiteral("Калькулятор"));
    connect(calculator_action, &QAction::triggered, this, &MainWindow::open_calculator);
    QAction *profitability_action = service_menu->addAction(QStringLiteral("Прибыльность ТС"));
    profitability_action->setObjectName(QStringLiteral("action_profitability"));
    connect(profitability_action, &QAction::triggered, this, &MainWindow::open_profitability);
    QAction *salary_action = service_menu->addAction(QStringLiteral("Расчет зарплаты всех водителей"));
    salary_action->setObjectName(QStringLiteral("action_all_salary"));
    connect(salary_action, &QAction::triggered, this, &MainWindow::calculate_all_salary);

    QMenu *help_menu = bar->addMenu(QStringLiteral("Справка"));
    help_menu->setObjectName(QStringLiteral("help_menu"));
    connect(help_menu->addAction(QStringLiteral("О программе")), &QAction::triggered, this, &MainWindow::show_about);
    connect(help_menu->addAction(QStringLiteral("Открыть справку")), &QAction::triggered, this,
            &MainWindow::show_manual);
}

void MainWindow::setup_shortcuts()
{
    struct Shortcut
    {
        const char *object_name;
        QString text;
        QKeySequence keys;
        void (MainWindow::*slot)();
    };
    const Shortcut shortcuts[] = {
        {"action_new_vehicle", QStringLiteral("Новое ТС"), QKeySequence(Qt::CTRL | Qt::Key_N),
         &MainWindow::add_vehicle},
        {"action_new_driver", QStringLiteral("Новый водитель"), QKeySequence(Qt::CTRL | Qt::Key_D),
         &MainWindow::add_driver},
        {"action_new_income", QStringLiteral("Новый доход"), QKeySequence(Qt::CTRL | Qt::Key_I),
         &MainWindow::add_income},
        {"action_new_expense", QStringLiteral("Новый расход"), QKeySequence(Qt::CTRL | Qt::Key_E),
         &MainWindow::add_expense},
        {"action_new_tax", QStringLiteral("Новый налог"), QKeySequence(Qt::CTRL | Qt::Key_T), &MainWindow::add_tax},
        {"action_calculator", QStringLiteral("Калькулятор"), QKeySequence(Qt::CTRL | Qt::Key_K),
         &MainWindow::open_calculator},
        {"action_calendar", QStringLiteral("Календарь"), QKeySequence(Qt::CTRL | Qt::Key_L),
         &MainWindow::open_calendar},
        {"action_manual", QStringLiteral("Справка"), QKeySequence(Qt::Key_F1), &MainWindow::show_manual},
        {"action_print", QStringLiteral("Печать"), QKeySequence(Qt::CTRL | Qt::Key_P), &MainWindow::print_current_tab},
    };
    for (const Shortcut &shortcut : shortcuts) {
        auto *action = new QAction(shortcut.text, this);
        action->setObjectName(QLatin1String(shortcut.object_name));
        action->setShortcut(shortcut.keys);
        action->setShortcutContext(Qt::WindowShortcut);
        if (shortcut.slot) {
            connect(action, &QAction::triggered, this, shortcut.slot);
        }
        addAction(action);
    }
    // Every action added to the window above wins over the focused field.
    new WindowShortcutFilter(this);
}

void MainWindow::apply_theme()
{
    QString theme = QStringLiteral("light");
    try {
        theme = db_->get_setting(settings_keys::theme(), QStringLiteral("light")).value_or(QString());
    } catch (const std::exception &error) {
        log_failure("apply_theme", error);
    }
    setPalette(theme == QLatin1String("dark") ? dark_palette() : QApplication::style()->standardPalette());
}

void MainWindow::show_status(const QString &text)
{
    status_bar_->showMessage(text, status_timeout_ms);
}

QVector<std::pair<QComboBox *, QString>> MainWindow::vehicle_filters() const
{
    // Incomes, expenses, maintenance, oil changes, equipment: the tabs that
    // are built take part.
    QVector<std::pair<QComboBox *, QString>> filters;
    const std::pair<QComboBox *, QString> all[] = {
        {incomes_tab_ ? incomes_tab_->vehicle_filter() : nullptr, fixed_texts::all_filter()},
        {expenses_tab_ ? expenses_tab_->vehicle_filter() : nullptr, fixed_texts::all_filter()},
        {maintenance_tab_ ? maintenance_tab_->vehicle_filter() : nullptr, fixed_texts::all_filter()},
        {oil_changes_tab_ ? oil_changes_tab_->vehicle_filter() : nullptr, fixed_texts::all_filter()},
        {equipment_tab_ ? equipment_tab_->vehicle_filter() : nullptr, fixed_texts::all_vehicles_filter()},
    };
    for (const auto &filter : all) {
        if (filter.first) {
            filters.append(filter);
        }
    }
    return filters;
}

void MainWindow::refresh_all_comboboxes()
{
    RecordList vehicles;
    try {
        vehicles = db_->get_all_vehicles();
    } catch (const std::exception &error) {
        log_failure("refresh_all_comboboxes", error);
        UserPrompt::warning(this, QStringLiteral("Ошибка"), StoreErrorText::for_user(error));
        return;
    }
    for (const auto &[combo, all_text] : vehicle_filters()) {
        record_values::fill_vehicle_filter(combo, all_text, vehicles);
    }
}

void MainWindow::on_vehicles_changed()
{
    // The vehicles tab has already refreshed itself, like every tab after its
    // own change; here the other views that list vehicles follow.
    refresh_assignments();
    refresh_all_comboboxes();
    update_overview_stats();
}

void MainWindow::on_drivers_changed()
{
    refresh_all_comboboxes();
}

// ---- overview

void MainWindow::setup_overview_tab()
{
    overview_tab_ = new OverviewTab(*db_, tab_widget_);
    connect_tab(overview_tab_);
    connect_quick_access();
    tab_widget_->addTab(overview_tab_, QStringLiteral("📊 Обзор"));
}

void MainWindow::update_overview_stats()
{
    overview_tab_->request_refresh();
    refresh_profitability();
}

void MainWindow::show_important_events()
{
    try {
        const QString once =
            db_->get_setting(settings_keys::show_important_events_once(), QStringLiteral("0")).value_or(QString());
        if (once == QLatin1String("1") && important_events_shown_) {
            return;
        }
        const QString text = ImportantEvents::build_text(db_->get_upcoming_events(7));
        if (text.isEmpty()) {
            return;
        }
        // The splash stays on top: it would cover the box, and the modal box
        // would take the click that hides it.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *splash = qobject_cast<QSplashScreen *>(widget)) {
                splash->close();
            }
        }
        UserPrompt::long_information(this, QStringLiteral("Важные события"), text);
        important_events_shown_ = true;
    } catch (const std::exception &error) {
        // The window still comes up; the alert is skipped.
        log_failure("show_important_events", error);
    }
}

// ---- vehicles

void MainWindow::setup_vehicles_tab()
{
    vehicles_tab_ = new VehiclesTab(*db_, tab_widget_);
    connect_tab(vehicles_tab_);
    tab_widget_->addTab(vehicles_tab_, QStringLiteral("🚚 ТС"));
}

void MainWindow::refresh_vehicles()
{
    vehicles_tab_->request_refresh();
}

void MainWindow::add_vehicle()
{
    vehicles_tab_->add_vehicle();
}

void MainWindow::edit_vehicle()
{
    vehicles_tab_->edit_vehicle();
}

void MainWindow::delete_vehicle()
{
    vehicles_tab_->delete_vehicle();
}

// ---- incomes

void MainWindow::setup_incomes_tab()
{
    incomes_tab_ = new IncomesTab(*db_, tab_widget_);
    connect_tab(incomes_tab_);
    tab_widget_->addTab(incomes_tab_, QStringLiteral("💰 Доходы"));
}

void MainWindow::refresh_incomes()
{
    incomes_tab_->request_refresh();
}

void MainWindow::clear_income_filters()
{
    incomes_tab_->clear_income_filters();
}

void MainWindow::add_income()
{
    incomes_tab_->add_income();
}

void MainWindow::edit_income()
{
    incomes_tab_->edit_income();
}

void MainWindow::delete_income()
{
    incomes_tab_->delete_income();
}

// ---- maintenance

void MainWindow::setup_maintenance_tab()
{
    maintenance_tab_ = new MaintenanceTab(*db_, tab_widget_);
    connect_tab(maintenance_tab_);
    tab_widget_->addTab(maintenance_tab_, QStringLiteral("🔧 Техобслуживание"));
}

void MainWindow::refresh_maintenance()
{
    maintenance_tab_->request_refresh();
}

void MainWindow::clear_maintenance_filters()
{
    maintenance_tab_->clear_maintenance_filters();
}

void MainWindow::add_maintenance()
{
    maintenance_tab_->add_maintenance();
}

void MainWindow::edit_maintenance()
{
    maintenance_tab_->edit_maintenance();
}

void MainWindow::delete_maintenance()
{
    maintenance_tab_->delete_maintenance();
}

// ---- oil changes

void MainWindow::setup_oil_changes_tab()
{
    oil_changes_tab_ = new OilChangesTab(*db_, tab_widget_);
    connect_tab(oil_changes_tab_);
    tab_widget_->addTab(oil_changes_tab_, QStringLiteral("🛢️ Замена моторного масла"));
}

void MainWindow::refresh_oil_changes()
{
    oil_changes_tab_->request_refresh();
}

void MainWindow::clear_oil_changes_filters()
{
    oil_changes_tab_->clear_oil_changes_filters();
}

void MainWindow::add_oil_change()
{
    oil_changes_tab_->add_oil_change();
}

void MainWindow::edit_oil_change()
{
    oil_changes_tab_->edit_oil_change();
}

void MainWindow::delete_oil_change()
{
    oil_changes_tab_->delete_oil_change();
}

// ---- equipment

void MainWindow::setup_equipment_tab()
{
    equipment_tab_ = new EquipmentTab(*db_, tab_widget_);
    connect_tab(equipment_tab_);
    tab_widget_->addTab(equipment_tab_, QStringLiteral("📦 Требуется"));
}

void MainWindow::refresh_equipment()
{
    equipment_tab_->request_refresh();
}

void MainWindow::clear_equipment_filters()
{
    equipment_tab_->clear_equipment_filters();
}

void MainWindow::refresh_equipment_categories()
{
    equipment_tab_->refresh_equipment_categories();
}

void MainWindow::add_equipment()
{
    equipment_tab_->add_equipment();
}

void MainWindow::edit_equipment()
{
    equipment_tab_->edit_equipment();
}

void MainWindow::delete_equipment()
{
    equipment_tab_->delete_equipment();
}

// ---- expenses

void MainWindow::setup_expenses_tab()
{
    expenses_tab_ = new ExpensesTab(*db_, tab_widget_);
    connect_tab(expenses_tab_);
    tab_widget_->addTab(expenses_tab_, QStringLiteral("💸 Расходы"));
}

void MainWindow::refresh_expenses()
{
    expenses_tab_->request_refresh();
}

void MainWindow::clear_expense_filters()
{
    expenses_tab_->clear_expense_filters();
}

void MainWindow::add_expense()
{
    expenses_tab_->add_expense();
}

void MainWindow::edit_expense()
{
    expenses_tab_->edit_expense();
}

void MainWindow::delete_expense()
{
    expenses_tab_->delete_expense();
}

// ---- taxes

void MainWindow::setup_taxes_tab()
{
    taxes_tab_ = new TaxesTab(*db_, tab_widget_);
    connect_tab(taxes_tab_);
    tab_widget_->addTab(taxes_tab_, QStringLiteral("💼 Налоги"));
}

void MainWindow::refresh_taxes()
{
    taxes_tab_->request_refresh();
}

void MainWindow::clear_tax_filters()
{
    taxes_tab_->clear_tax_filters();
}

void MainWindow::add_tax()
{
    taxes_tab_->add_tax();
}

void MainWindow::edit_tax()
{
    taxes_tab_->edit_tax();
}

void MainWindow::delete_tax()
{
    taxes_tab_->delete_tax();
}

// ---- infrastructure

void MainWindow::setup_infrastructure_tab()
{
    infrastructure_tab_ = new InfrastructureTab(*db_, tab_widget_);
    connect_tab(infrastructure_tab_);
    tab_widget_->addTab(infrastructure_tab_, QStringLiteral("🏗️ Инфраструктура"));
}

void MainWindow::refresh_infrastructure()
{
    infrastructure_tab_->request_refresh();
}

void MainWindow::clear_infrastructure_filters()
{
    infrastructure_tab_->clear_infrastructure_filters();
}

void MainWindow::add_infrastructure_category(const QString &category_type)
{
    infrastructure_tab_->add_infrastructure_category(category_type);
}

void MainWindow::add_infrastructure_expense()
{
    infrastructure_tab_->add_infrastructure_expense();
}

void MainWindow::edit_infrastructure_expense()
{
    infrastructure_tab_->edit_infrastructure_expense();
}

void MainWindow::delete_infrastructure_expense()
{
    infrastructure_tab_->delete_infrastructure_expense();
}

// ---- drivers

void MainWindow::setup_drivers_tab()
{
    drivers_tab_ = new DriversTab(*db_, tab_widget_);
    connect_tab(drivers_tab_);
    tab_widget_->addTab(drivers_tab_, QStringLiteral("👨 Водители"));
}

void MainWindow::refresh_drivers()
{
    drivers_tab_->request_refresh();
}

void MainWindow::add_driver()
{
    drivers_tab_->add_driver();
}

void MainWindow::edit_driver()
{
    drivers_tab_->edit_driver();
}

void MainWindow::delete_driver()
{
    drivers_tab_->delete_driver();
}

// ---- assignments

void MainWindow::setup_assignments_tab()
{
    assignments_tab_ = new AssignmentsTab(*db_, tab_widget_);
    connect_tab(assignments_tab_);
    tab_widget_->addTab(assignments_tab_, QStringLiteral("📋 Назначения"));
}

void MainWindow::refresh_assignments()
{
    assignments_tab_->request_refresh();
}

void MainWindow::add_assignment()
{
    assignments_tab_->add_assignment();
}

void MainWindow::edit_assignment()
{
    assignments_tab_->edit_assignment();
}

void MainWindow::delete_assignment()
{
    assignments_tab_->delete_assignment();
}

// ---- salary

void MainWindow::calculate_all_salary()
{
    salary_actions::calculate_all(*db_, this);
}

void MainWindow::calculate_driver_salary()
{
    drivers_tab_->calculate_driver_salary();
}

// ---- tools

namespace {

// Brings the open tool window to the front, restoring it when minimised.
// False when there is none on screen, so a new one is to be built.
bool raise_tool_window(QWidget *window)
{
    if (!window || !window->isVisible()) {
        return false;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return true;
}

// Builds a tool dialog, which reads the store while it is built. A failed
// read is shown and nothing opens: an empty form confirmed by OK would
// overwrite the stored values.
template <typename Dialog, typename... Arguments>
std::unique_ptr<Dialog> build_tool_dialog(QWidget *parent, Arguments &...arguments)
{
    try {
        return std::make_unique<Dialog>(arguments..., parent);
    } catch (const std::exception &error) {
        log_failure(Dialog::staticMetaObject.className(), error);
        UserPrompt::warning(parent, QStringLiteral("Ошибка"), StoreErrorText::for_user(error));
        return nullptr;
    }
}

} // namespace

void MainWindow::connect_quick_access()
{
    using Action = QuickAccessPanel::Action;
    auto *panel = overview_tab_->findChild<QuickAccessPanel *>();
    panel->set_action(Action::add_vehicle, [this] { add_vehicle(); });
    panel->set_action(Action::add_driver, [this] { add_driver(); });
    panel->set_action(Action::add_income, [this] { add_income(); });
    panel->set_action(Action::add_expense, [this] { add_expense(); });
    panel->set_action(Action::add_tax, [this] { add_tax(); });
    panel->set_action(Action::add_infrastructure_expense, [this] { add_infrastructure_expense(); });
    panel->set_action(Action::open_calendar, [this] { open_calendar(); });
    panel->set_action(Action::open_calculator, [this] { open_calculator(); });
    panel->set_action(Action::open_settings, [this] { open_settings(); });
}

void MainWindow::open_calculator()
{
    if (raise_tool_window(calculator_dialog_)) {
        return;
    }
    delete calculator_dialog_;
    auto *dialog = new CalculatorDialog(this);
    calculator_dialog_ = dialog;
    dialog->show();
}

void MainWindow::open_calendar()
{
    if (raise_tool_window(calendar_dialog_)) {
        return;
    }
    std::unique_ptr<CalendarDialog> dialog = build_tool_dialog<CalendarDialog>(this, *db_);
    if (!dialog) {
        return;
    }
    delete calendar_dialog_;
    calendar_dialog_ = dialog.get();
    dialog.release()->show();
}

void MainWindow::open_settings()
{
    std::unique_ptr<SettingsDialog> dialog = build_tool_dialog<SettingsDialog>(this, *db_);
    if (dialog && dialog->exec() == QDialog::Accepted) {
        apply_theme();
        show_status(QStringLiteral("Настройки сохранены"));
    }
}

void MainWindow::edit_company_info()
{
    std::unique_ptr<CompanyInfoDialog> dialog = build_tool_dialog<CompanyInfoDialog>(this, *db_);
    if (dialog && dialog->exec() == QDialog::Accepted) {
        show_status(QStringLiteral("Сведения о предприятии обновлены"));
    }
}

// ---- tools: export, backup, manual, About

void MainWindow::export_to_excel()
{
    ExcelExportAction::run(this, *db_);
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
    BackupAction::run(this, db_->db_path(), QFileInfo(db_->db_path()).dir().filePath(QStringLiteral("backups")));
}

void MainWindow::setup_help_tab()
{
    tab_widget_->addTab(new HelpTab(tab_widget_), QStringLiteral("📚 Справка"));
}

void MainWindow::show_manual()
{
    tab_widget_->setCurrentIndex(tab_widget_->count() - 1);
}

void MainWindow::show_about()
{
    AboutBox::show(this);
}

// ---- daily automatic backup and restore

namespace {

QString backups_folder_of(const DatabaseManager &db)
{
    return QFileInfo(db.db_path()).dir().filePath(QStringLiteral("backups"));
}

} // namespace

void MainWindow::make_daily_backup()
{
    const QString folder = backups_folder_of(*db_);
    if (AutoBackup::made_on(folder, Clock::today())) {
        return;
    }
    if (daily_backup_) {
        return;
    }
    const QString lead = QStringLiteral("Создание автоматической резервной копии…");
    status_bar_->showMessage(lead);
    const QString database_path = db_->db_path();
    const auto copy = [database_path, folder](const BackupWriter::Progress &progress) {
        AutoBackup::run(database_path, folder, progress);
    };
    auto *job = new CopyJob(copy, this);
    daily_backup_ = job;
    connect(job, &CopyJob::progress, this,
            [this, lead](int percent) { status_bar_->showMessage(lead + QStringLiteral(" %1 %").arg(percent)); });
    connect(job, &CopyJob::finished, this, [this, job] {
        if (const auto &failure = job->failure()) {
            const QString text = AutoBackup::failure_text(*failure);
            // The status bar's words, and SQLite's own where they differ.
            const QString &original = job->failure_detail();
            qWarning().noquote() << "auto_backup"
                                 << (*failure == original ? text
                                                          : text + QStringLiteral(" (") + original + QLatin1Char(')'));
            // A failure stays until the next message replaces it.
            status_bar_->showMessage(text);
        } else {
            status_bar_->showMessage(QStringLiteral("Готово к работе"));
        }
        job->deleteLater();
    });
    job->start();
}

void MainWindow::wait_for_daily_backup()
{
    if (!daily_backup_ || !daily_backup_->running()) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QEventLoop loop;
    connect(daily_backup_, &CopyJob::finished, &loop, &QEventLoop::quit);
    loop.exec();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    for (CopyJob *job : findChildren<CopyJob *>(QString(), Qt::FindDirectChildrenOnly)) {
        job->stop_and_wait();
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::restore_backup()
{
    if (RestoreAction::run(this, *db_, backups_folder_of(*db_), [this] { refresh_all_tabs(); })) {
        show_status(QStringLiteral("Данные восстановлены из резервной копии"));
    }
}

void MainWindow::refresh_all_tabs()
{
    apply_theme();
    // The filters first: they stand on "Все" afterwards, and the tables then
    // show what the filters say.
    refresh_all_comboboxes();
    for (int index = 0; index < tab_widget_->count(); ++index) {
        if (auto *tab = qobject_cast<TabBase *>(tab_widget_->widget(index))) {
            tab->request_refresh();
        }
    }
}

// ---- profitability per vehicle

void MainWindow::open_profitability()
{
    if (raise_tool_window(profitability_window_)) {
        return;
    }
    // The overview's period; a window whose first read fails is not shown.
    auto *window = new ProfitabilityWindow(*db_, overview_tab_->start_date_edit()->date(),
                                           overview_tab_->end_date_edit()->date(), this);
    if (!window->refresh()) {
        delete window;
        return;
    }
    // The overview's own "🔄 Обновить" re-reads the file: the window follows it too.
    if (auto *overview_refresh = overview_tab_->findChild<QPushButton *>(QStringLiteral("overview_refresh_button"))) {
        connect(overview_refresh, &QPushButton::clicked, window, &ProfitabilityWindow::refresh);
    }
    delete profitability_window_;
    profitability_window_ = window;
    window->show();
}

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
