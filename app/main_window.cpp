#include "app/main_window.h"

#include "app/user_prompt.h"
#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "tools/about_box.h"
#include "tools/backup_action.h"
#include "tools/excel_export_action.h"
#include "tools/help_tab.h"
#include "tools/profitability_window.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"
#include "views/overview/important_events.h"
#include "views/overview/overview_tab.h"
#include "views/record_values.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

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
    add_empty_tab(QStringLiteral("drivers_tab"), QStringLiteral("👨 Водители"));
    add_empty_tab(QStringLiteral("assignments_tab"), QStringLiteral("📋 Назначения"));
    setup_incomes_tab();
    add_empty_tab(QStringLiteral("expenses_tab"), QStringLiteral("💸 Расходы"));
    add_empty_tab(QStringLiteral("taxes_tab"), QStringLiteral("💼 Налоги"));
    setup_maintenance_tab();
    setup_oil_changes_tab();
    setup_equipment_tab();
    add_empty_tab(QStringLiteral("infrastructure_tab"), QStringLiteral("🏗️ Инфраструктура"));
    setup_help_tab();

    status_bar_ = statusBar();
    status_bar_->setObjectName(QStringLiteral("status_bar"));
    status_bar_->showMessage(QStringLiteral("Готово к работе"));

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
    file_menu->addAction(QStringLiteral("Сведения о предприятии"));
    connect(file_menu->addAction(QStringLiteral("Экспорт в Excel")), &QAction::triggered, this,
            &MainWindow::export_to_excel);
    connect(file_menu->addAction(QStringLiteral("Создать резервную копию")), &QAction::triggered, this,
            &MainWindow::create_backup);
    file_menu->addSeparator();
    file_menu->addAction(QStringLiteral("Настройки"));
    file_menu->addSeparator();
    QAction *quit_action = file_menu->addAction(QStringLiteral("Выход"));
    connect(quit_action, &QAction::triggered, this, &QWidget::close);

    QMenu *service_menu = bar->addMenu(QStringLiteral("Сервис"));
    service_menu->setObjectName(QStringLiteral("service_menu"));
    service_menu->addAction(QStringLiteral("Календарь"));
    service_menu->addAction(QStringLiteral("Калькулятор"));
    QAction *profitability_action = service_menu->addAction(QStringLiteral("Прибыльность ТС"));
    profitability_action->setObjectName(QStringLiteral("action_profitability"));
    connect(profitability_action, &QAction::triggered, this, &MainWindow::open_profitability);
    service_menu->addAction(QStringLiteral("Расчет зарплаты всех водителей"));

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
        {"action_new_driver", QStringLiteral("Новый водитель"), QKeySequence(Qt::CTRL | Qt::Key_D), nullptr},
        {"action_new_income", QStringLiteral("Новый доход"), QKeySequence(Qt::CTRL | Qt::Key_I),
         &MainWindow::add_income},
        {"action_new_expense", QStringLiteral("Новый расход"), QKeySequence(Qt::CTRL | Qt::Key_E), nullptr},
        {"action_new_tax", QStringLiteral("Новый налог"), QKeySequence(Qt::CTRL | Qt::Key_T), nullptr},
        {"action_calculator", QStringLiteral("Калькулятор"), QKeySequence(Qt::CTRL | Qt::Key_K), nullptr},
        {"action_calendar", QStringLiteral("Календарь"), QKeySequence(Qt::CTRL | Qt::Key_L), nullptr},
        {"action_manual", QStringLiteral("Справка"), QKeySequence(Qt::Key_F1), &MainWindow::show_manual},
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
}

void MainWindow::apply_theme()
{
    QString theme = QStringLiteral("light");
    try {
        theme = db_->get_setting(QStringLiteral("theme"), QStringLiteral("light")).value_or(QString());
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
    if (incomes_tab_ && incomes_tab_->vehicle_filter()) {
        filters.append({incomes_tab_->vehicle_filter(), fixed_texts::all_filter()});
    }
    if (maintenance_tab_ && maintenance_tab_->vehicle_filter()) {
        filters.append({maintenance_tab_->vehicle_filter(), fixed_texts::all_filter()});
    }
    if (oil_changes_tab_ && oil_changes_tab_->vehicle_filter()) {
        filters.append({oil_changes_tab_->vehicle_filter(), fixed_texts::all_filter()});
    }
    if (equipment_tab_ && equipment_tab_->vehicle_filter()) {
        filters.append({equipment_tab_->vehicle_filter(), fixed_texts::all_vehicles_filter()});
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
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QString::fromUtf8(error.what()));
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
    tab_widget_->addTab(overview_tab_, QStringLiteral("📊 Обзор"));
}

void MainWindow::update_overview_stats()
{
    overview_tab_->refresh();
    refresh_profitability();
}

void MainWindow::show_important_events()
{
    try {
        const QString once =
            db_->get_setting(QStringLiteral("show_important_events_once"), QStringLiteral("0")).value_or(QString());
        if (once == QLatin1String("1") && important_events_shown_) {
            return;
        }
        const QString text = ImportantEvents::build_text(db_->get_upcoming_events(7));
        if (text.isEmpty()) {
            return;
        }
        UserPrompt::information(this, QStringLiteral("Важные события"), text);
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
    vehicles_tab_->refresh();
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
    incomes_tab_->refresh();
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
    maintenance_tab_->refresh();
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
    oil_changes_tab_->refresh();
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
    equipment_tab_->refresh();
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

// ---- tools: export, backup, manual, About

void MainWindow::export_to_excel()
{
    ExcelExportAction::run(this, *db_);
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

// ---- profitability per vehicle

void MainWindow::open_profitability()
{
    if (profitability_window_ && profitability_window_->isVisible()) {
        if (profitability_window_->isMinimized()) {
            profitability_window_->showNormal();
        }
        profitability_window_->raise();
        profitability_window_->activateWindow();
        return;
    }
    // The overview's period; a window whose first read fails is not shown.
    auto *window = new ProfitabilityWindow(*db_, overview_tab_->start_date_edit()->date(),
                                           overview_tab_->end_date_edit()->date(), this);
    if (!window->refresh()) {
        delete window;
        return;
    }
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
