/*
 * Wires the window's operations to the three places a user starts them from: menu entries, key
 * shortcuts and the overview's quick-access buttons. Menu entries go through add_entry, while the
 * shortcuts are separate actions added to the window itself, where WindowShortcutFilter looks them
 * up. An operation may thus be reached from several places, but its key belongs to one action. The
 * tab widget and the overview tab must exist before the shortcuts and buttons are connected.
 */
#include "app/window_actions.h"

#include "app/main_window.h"
#include "app/window_shortcut_filter.h"
#include "tools/import_action.h"
#include "views/overview/overview_tab.h"
#include "views/overview/quick_access_panel.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// Adds the entry `text` to `menu`, running `operation`; `name` is its object name.
QAction *add_entry(MainWindow &window, QMenu *menu, const QString &text, void (MainWindow::*operation)(),
                   const char *name = nullptr)
{
    QAction *action = menu->addAction(text);
    // Unnamed entries keep an empty object name and cannot be found by one.
    if (name) {
        action->setObjectName(QLatin1String(name));
    }
    // The window is the receiver, so Qt drops the connection when it is destroyed; the menu owns
    // the action.
    QObject::connect(action, &QAction::triggered, &window, operation);
    return action;
}

} // namespace

namespace window_actions {

void add_menus(MainWindow &window)
{
    QMenuBar *bar = window.menuBar();
    // Alt+Ф, Alt+С and Alt+П open the menus; the titles show their letter underlined.

    QMenu *file_menu = bar->addMenu(QStringLiteral("&Файл"));
    file_menu->setObjectName(QStringLiteral("file_menu"));
    add_entry(window, file_menu, QStringLiteral("Сведения о предприятии"), &MainWindow::edit_company_info);
    add_entry(window, file_menu, QStringLiteral("Экспорт в Excel"), &MainWindow::export_to_excel);
    add_entry(window, file_menu, QStringLiteral("Экспорт в Excel за период…"), &MainWindow::export_period_to_excel,
              "action_export_period");
    // Named apart from the "action_print" shortcut action, which runs the same operation, so a
    // lookup by object name can tell the two apart.
    add_entry(window, file_menu, QStringLiteral("Печать…"), &MainWindow::print_current_tab, "action_print_menu");
    add_entry(window, file_menu, QStringLiteral("Экспорт в PDF…"), &MainWindow::export_current_tab_pdf,
              "action_export_pdf");
    // Every tab shows the records an import added or took back.
    ImportAction::add_entries(file_menu, &window, window.db(), [&window](const QString &status) {
        // The lambda keeps a reference to the window, so it must not run after the window is gone.
        // The status is shown after both refreshes.
        window.refresh_all_tabs();
        window.refresh_profitability();
        window.show_status(status);
    });
    add_entry(window, file_menu, QStringLiteral("Создать резервную копию"), &MainWindow::create_backup);
    add_entry(window, file_menu, QStringLiteral("Восстановить из резервной копии…"), &MainWindow::restore_backup);
    file_menu->addSeparator();
    add_entry(window, file_menu, QStringLiteral("Настройки"), &MainWindow::open_settings);
    add_entry(window, file_menu, QStringLiteral("Подключение к серверу…"), &MainWindow::choose_server,
              "action_choose_server");
    add_entry(window, file_menu, QStringLiteral("Перенести данные на сервер…"), &MainWindow::move_data_to_server,
              "action_move_to_server");
    add_entry(window, file_menu, QStringLiteral("Сохранить данные сервера в файл…"),
              &MainWindow::save_server_data_to_file, "action_save_server_to_file");
    file_menu->addSeparator();
    // Connected directly: close() belongs to QWidget and returns bool, so it does not fit the
    // member pointer add_entry takes. Closing rather than quitting lets the window handle its
    // close event.
    QObject::connect(file_menu->addAction(QStringLiteral("Выход")), &QAction::triggered, &window, &QWidget::close);

    QMenu *service_menu = bar->addMenu(QStringLiteral("&Сервис"));
    service_menu->setObjectName(QStringLiteral("service_menu"));
    add_entry(window, service_menu, QStringLiteral("Календарь"), &MainWindow::open_calendar);
    add_entry(window, service_menu, QStringLiteral("Калькулятор"), &MainWindow::open_calculator);
    add_entry(window, service_menu, QStringLiteral("Прибыльность ТС"), &MainWindow::open_profitability,
              "action_profitability");
    add_entry(window, service_menu, QStringLiteral("Расчет зарплаты всех водителей"), &MainWindow::calculate_all_salary,
              "action_all_salary");

    // The underlined letter is the second one, since Alt+С already opens the service menu.
    QMenu *help_menu = bar->addMenu(QStringLiteral("С&правка"));
    help_menu->setObjectName(QStringLiteral("help_menu"));
    add_entry(window, help_menu, QStringLiteral("О программе"), &MainWindow::show_about);
    add_entry(window, help_menu, QStringLiteral("Открыть справку"), &MainWindow::show_manual);
}

void add_shortcuts(MainWindow &window)
{
    // One row per shortcut; the object names are read as Latin-1 below, so they must stay plain
    // ASCII.
    struct Shortcut
    {
        const char *object_name;
        QString text;
        QKeySequence keys;
        void (MainWindow::*slot)();
    };
    // A key may stand in one row only: Qt treats two enabled actions with the same key in the same
    // window as ambiguous and triggers neither.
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
        auto *action = new QAction(shortcut.text, &window);
        action->setObjectName(QLatin1String(shortcut.object_name));
        action->setShortcut(shortcut.keys);
        // The key works while the window is active, whichever child has the focus, but not in a
        // separate dialog.
        action->setShortcutContext(Qt::WindowShortcut);
        // A row with a null slot would still take its key, yet do nothing.
        if (shortcut.slot) {
            QObject::connect(action, &QAction::triggered, &window, shortcut.slot);
        }
        // Being a child of the window is not enough: the shortcut works only once the action is
        // added to a widget, and the filter reads this same list.
        window.addAction(action);
    }
    // Every action added to the window above wins over the focused field.
    new WindowShortcutFilter(&window, window.tab_widget());
}

void connect_quick_access(MainWindow &window)
{
    using Action = QuickAccessPanel::Action;
    QuickAccessPanel *panel = window.overview_tab()->quick_access_panel();
    MainWindow *w = &window;
    // The lambdas hold a plain pointer, so the panel must not call them once the window is
    // destroyed.
    panel->set_action(Action::add_vehicle, [w] { w->add_vehicle(); });
    panel->set_action(Action::add_driver, [w] { w->add_driver(); });
    panel->set_action(Action::add_income, [w] { w->add_income(); });
    panel->set_action(Action::add_expense, [w] { w->add_expense(); });
    panel->set_action(Action::add_tax, [w] { w->add_tax(); });
    panel->set_action(Action::add_infrastructure_expense, [w] { w->add_infrastructure_expense(); });
    panel->set_action(Action::open_calendar, [w] { w->open_calendar(); });
    panel->set_action(Action::open_calculator, [w] { w->open_calculator(); });
    panel->set_action(Action::open_settings, [w] { w->open_settings(); });
}

} // namespace window_actions
