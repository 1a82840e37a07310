/*
 * Builds the program's main window against a temporary home and a pinned clock, then checks what a
 * user meets: title, tabs, menus, shortcuts, theme, exit and teardown. The fixture tests share one
 * order: the clock is pinned, the window is made, the test acts on it, the window goes and the
 * clock is released. A scripted prompt is in place during each of them, and its shown() list tells
 * which message boxes came up. The dialog and status tip tests stand outside the fixture and make
 * just the widgets they need.
 */
#include "app/base/base_dialog.h"
#include "app/base/status_tip_filter.h"
#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "trelvix_version.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>

namespace {

// Each test gets its own window on its own home, so a setting stored by one test, such as the dark
// theme, cannot reach the next.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Pinned before the window is built, so that whatever reads the clock during construction
        // already sees noon of 15 March 2024.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        window = std::make_unique<MainWindow>();
    }

    void TearDown() override
    {
        // The window goes first, while the clock is still pinned; code run by its destructor sees
        // the same day as the test did.
        window.reset();
        Clock::unpin();
    }

    // The order of these members matters: they are made from the top down and destroyed from the
    // bottom up, so the home and the prompt exist before any window and outlast it.
    TempHome home;
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
};

// A menu title as the bar shows it: the accelerator's "&" is not seen.
QString visible_title(const QAction *menu_action)
{
    // Strips a copy, so the action keeps its accelerator: "&Файл" is returned as "Файл" and the
    // menu itself is unchanged.
    return QString(menu_action->text()).remove(QLatin1Char('&'));
}

// Item texts of a menu, a separator as "---".
QStringList menu_items(const QMenu *menu)
{
    QStringList items;
    for (const QAction *action : menu->actions()) {
        // The marker lets one list comparison check where the separators stand as well as the
        // texts and their order.
        items.append(action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return items;
}

// Compares the whole text, including any "&" or "…", and returns the first match. The result is
// null when nothing matches, so a caller has to check it before use.
QAction *menu_action(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

TEST_F(MainWindowTest, OpensMaximisedWithTheTwelveTabsAndAReadyStatus)
{
    // The title says which data is open: here the file, by its path.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION " (Полностью исправленная версия) — ") +
                  QDir::toNativeSeparators(window->db().db_path()));
    EXPECT_EQ(window->minimumSize(), QSize(1200, 700));
    EXPECT_TRUE(window->isVisible());
    // The state flag is checked, not the size, which would depend on the screen the test runs on.
    EXPECT_TRUE(window->windowState().testFlag(Qt::WindowMaximized));

    const QStringList titles = {
        QStringLiteral("📊 Обзор"),
        QStringLiteral("🚚 ТС"),
        QStringLiteral("👨 Водители"),
        QStringLiteral("📋 Назначения"),
        QStringLiteral("💰 Доходы"),
        QStringLiteral("💸 Расходы"),
        QStringLiteral("💼 Налоги"),
        QStringLiteral("🔧 Техобслуживание"),
        QStringLiteral("🛢️ Замена моторного масла"),
        QStringLiteral("📦 Требуется"),
        QStringLiteral("🏗️ Инфраструктура"),
        QStringLiteral("📚 Справка"),
    };
    QTabWidget *tabs = window->tab_widget();
    ASSERT_NE(tabs, nullptr);
    // The accessor and the object name have to lead to the same widget; renaming the object breaks
    // lookups by name even though the accessor still works.
    EXPECT_EQ(tabs, window->findChild<QTabWidget *>(QStringLiteral("tab_widget")));
    QStringList actual;
    for (int i = 0; i < tabs->count(); ++i) {
        actual.append(tabs->tabText(i));
    }
    // Comparing whole lists checks number, order and text at once, and a failure prints both
    // lists.
    EXPECT_EQ(actual, titles);
    EXPECT_EQ(tabs->currentIndex(), 0);

    ASSERT_NE(window->status_bar(), nullptr);
    // QMainWindow::statusBar() makes a new bar when the window has none, so equality shows that
    // the accessor returns the bar that is really installed.
    EXPECT_EQ(window->status_bar(), window->statusBar());
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"));
    // findChildren() searches the whole tree below the window, so a tool bar inside one of the
    // tabs would fail this too.
    EXPECT_TRUE(window->findChildren<QToolBar *>().isEmpty());
    EXPECT_FALSE(window->important_events_shown());
    // An empty register has nothing to announce.
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(MainWindowTest, MenusListTheirItemsInOrderWithoutShortcuts)
{
    struct MenuCase
    {
        QString title;
        QStringList items;
    };
    const std::vector<MenuCase> menus = {
        {QStringLiteral("Файл"),
         {QStringLiteral("Сведения о предприятии"), QStringLiteral("Экспорт в Excel"),
          QStringLiteral("Экспорт в Excel за период…"), QStringLiteral("Печать…"), QStringLiteral("Экспорт в PDF…"),
          QStringLiteral("Импорт из CSV…"), QStringLiteral("Отменить последний импорт"),
          QStringLiteral("Создать резервную копию"), QStringLiteral("Восстановить из резервной копии…"),
          QStringLiteral("---"), QStringLiteral("Настройки"), QStringLiteral("Подключение к серверу…"),
          QStringLiteral("Перенести данные на сервер…"), QStringLiteral("Сохранить данные сервера в файл…"),
          QStringLiteral("---"), QStringLiteral("Выход")}},
        {QStringLiteral("Сервис"),
         {QStringLiteral("Календарь"), QStringLiteral("Калькулятор"), QStringLiteral("Прибыльность ТС"),
          QStringLiteral("Расчет зарплаты всех водителей")}},
        {QStringLiteral("Справка"), {QStringLiteral("О программе"), QStringLiteral("Открыть справку")}},
    };
    const QList<QAction *> bar_actions = window->menuBar()->actions();
    // Has to be fatal: the loop below indexes menus by the bar's position, and a fourth menu in
    // the bar would read past the end of the vector.
    ASSERT_EQ(bar_actions.size(), static_cast<int>(menus.size()));
    for (int i = 0; i < bar_actions.size(); ++i) {
        SCOPED_TRACE(menus[i].title.toStdString());
        EXPECT_EQ(visible_title(bar_actions[i]), menus[i].title);
        const QMenu *menu = bar_actions[i]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu_items(menu), menus[i].items);
        for (const QAction *action : menu->actions()) {
            // The keys belong to the window's own actions, checked in the next test. If a menu
            // item had Ctrl+P as well, Qt would find the key ambiguous and trigger neither action.
            EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
        }
    }
}

TEST_F(MainWindowTest, WindowShortcutsOnTheWindowItself)
{
    struct ShortcutCase
    {
        QString text;
        QKeySequence keys;
    };
    const std::vector<ShortcutCase> expected = {
        {QStringLiteral("Новое ТС"), QKeySequence(QStringLiteral("Ctrl+N"))},
        {QStringLiteral("Новый водитель"), QKeySequence(QStringLiteral("Ctrl+D"))},
        {QStringLiteral("Новый доход"), QKeySequence(QStringLiteral("Ctrl+I"))},
        {QStringLiteral("Новый расход"), QKeySequence(QStringLiteral("Ctrl+E"))},
        {QStringLiteral("Новый налог"), QKeySequence(QStringLiteral("Ctrl+T"))},
        {QStringLiteral("Калькулятор"), QKeySequence(QStringLiteral("Ctrl+K"))},
        {QStringLiteral("Календарь"), QKeySequence(QStringLiteral("Ctrl+L"))},
        {QStringLiteral("Справка"), QKeySequence(QStringLiteral("F1"))},
        {QStringLiteral("Печать"), QKeySequence(QStringLiteral("Ctrl+P"))},
    };
    // These are the actions added to the window widget itself, in the order of adding; the items
    // of the menu bar are not among them.
    const QList<QAction *> actions = window->actions();
    ASSERT_EQ(actions.size(), static_cast<int>(expected.size()));
    for (int i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(expected[i].text.toStdString());
        EXPECT_EQ(actions[i]->text(), expected[i].text);
        EXPECT_EQ(actions[i]->shortcut(), expected[i].keys);
        // With this context a key works while the window is active, whichever child widget has the
        // focus.
        EXPECT_EQ(actions[i]->shortcutContext(), Qt::WindowShortcut);
        EXPECT_TRUE(actions[i]->associatedWidgets().contains(window.get()));
    }
}

TEST_F(MainWindowTest, ThemeSettingSwitchesThePaletteWithoutARestart)
{
    struct RoleCase
    {
        QPalette::ColorRole role;
        QColor colour;
    };
    const std::vector<RoleCase> dark = {
        {QPalette::Window, QColor(53, 53, 53)},
        {QPalette::WindowText, Qt::white},
        {QPalette::Base, QColor(25, 25, 25)},
        {QPalette::AlternateBase, QColor(53, 53, 53)},
        // White tips on white would be blank.
        {QPalette::ToolTipBase, QColor(53, 53, 53)},
        {QPalette::ToolTipText, Qt::white},
        {QPalette::Text, Qt::white},
        {QPalette::Button, QColor(53, 53, 53)},
        {QPalette::ButtonText, Qt::white},
        {QPalette::BrightText, Qt::red},
        {QPalette::Link, QColor(90, 160, 230)},
        {QPalette::LinkVisited, QColor(90, 160, 230)},
        {QPalette::PlaceholderText, QColor(160, 160, 160)},
        {QPalette::Highlight, QColor(42, 130, 218)},
        {QPalette::HighlightedText, Qt::black},
    };

    // apply_theme() takes no argument, so the stored setting is the one thing that differs between
    // the two halves of this test.
    window->db().set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    window->apply_theme();
    for (const RoleCase &c : dark) {
        // The colour group is named because a palette holds separate colours for active, inactive
        // and disabled widgets. The role is printed on failure, as the loop gives no other hint of
        // which case broke.
        EXPECT_EQ(window->palette().color(QPalette::Active, c.role), c.colour) << c.role;
    }
    // The tabs inside follow the window.
    EXPECT_EQ(window->tab_widget()->palette().color(QPalette::Window), QColor(QStringLiteral("#353535")));

    window->db().set_setting(QStringLiteral("theme"), QStringLiteral("light"));
    window->apply_theme();
    // The light theme has no colour table of its own here: the expected values are taken from the
    // running style, so the test holds under any style.
    const QPalette standard = QApplication::style()->standardPalette();
    // Goes through the same roles as the dark half, so a dark colour left behind in any of them is
    // caught.
    for (const RoleCase &c : dark) {
        EXPECT_EQ(window->palette().color(QPalette::Active, c.role), standard.color(QPalette::Active, c.role))
            << c.role;
    }
    EXPECT_EQ(window->tab_widget()->palette().color(QPalette::Window), standard.color(QPalette::Window));
}

TEST_F(MainWindowTest, ExitClosesTheWindow)
{
    const QMenu *file_menu = window->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file_menu, nullptr);
    QAction *quit = menu_action(file_menu, QStringLiteral("Выход"));
    ASSERT_NE(quit, nullptr);
    quit->trigger();
    // trigger() calls directly connected slots before it returns, and no events are processed in
    // between, so the window has to be closed within that call.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(MainWindowTest, TabsAreTakenDownWhileTheStoreIsStillOpen)
{
    // Every tab holds a reference to the store; what runs as a tab goes may
    // still read it.
    MainWindow *raw = window.get();
    // Counts the handlers that ran; without it the test would pass even if no tab were ever
    // destroyed.
    int reads = 0;
    for (int i = 0; i < raw->tab_widget()->count(); ++i) {
        // The handler goes through the raw pointer because reset() sets the unique_ptr to null
        // before it deletes the window. Children left to QWidget's destructor would go after the
        // members of the derived class, so the window has to take its tabs down earlier for this
        // read to work.
        QObject::connect(raw->tab_widget()->widget(i), &QObject::destroyed, [raw, &reads] {
            EXPECT_EQ(raw->db().get_setting(QStringLiteral("theme")), OptionalText(QStringLiteral("light")));
            ++reads;
        });
    }
    window.reset();
    EXPECT_EQ(reads, 12);
}

TEST(BaseDialogTest, HasNoContextHelpButtonAndTurnsWhatsThisIntoTheAboutBox)
{
    ScriptedPrompt prompt;
    QWidget owner;
    BaseDialog dialog(&owner);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(dialog.parentWidget(), &owner);

    // This is the event Qt sends when the "?" button of a title bar is pressed. Sending it
    // directly reaches the dialog's handler without such a button, and the true result means the
    // event was handled there.
    QEvent whats_this(QEvent::EnterWhatsThisMode);
    EXPECT_TRUE(QApplication::sendEvent(&dialog, &whats_this));
    // Fatal, because last() below needs an entry to return.
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("about"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("О программе"));
    EXPECT_EQ(prompt.last().text, QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION));

    // Other events keep QDialog's own handling.
    dialog.setWindowTitle(QStringLiteral("Проверка"));
    dialog.show();
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    // Still the one box from before: showing and rejecting the dialog must not bring up another.
    EXPECT_EQ(prompt.shown().size(), 1);
}

TEST_F(MainWindowTest, HoveringTheMenusLeavesTheReadyMessage)
{
    // The window has to be on the screen first, since the positions used below come from the
    // laid-out menu bar.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"));
    for (QAction *bar_action : window->menuBar()->actions()) {
        SCOPED_TRACE(bar_action->text().toStdString());
        QMenu *menu = bar_action->menu();
        ASSERT_NE(menu, nullptr);
        // Over the menu's title in the bar, open it there, then down its items.
        const QPoint title = window->menuBar()->actionGeometry(bar_action).center();
        QTest::mouseMove(window->menuBar(), title);
        QTest::mouseClick(window->menuBar(), Qt::LeftButton, Qt::NoModifier, title);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator()) {
                QTest::mouseMove(menu, menu->actionGeometry(action).center());
                // Highlighting an item makes QMenu send a status tip event, an empty one if the
                // action has no tip. QMainWindow by itself puts even an empty tip in the bar,
                // which would wipe the ready message.
                menu->setActiveAction(action);
                EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"))
                    << action->text().toStdString();
            }
        }
        menu->hide();
        // Lets events queued by the closing menu arrive before the bar is read again.
        QApplication::processEvents();
        EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"));
    }
}

TEST(StatusTipFilterTest, ARealTipIsShownAndTakenAwayAnEmptyOneChangesNothing)
{
    // A plain QMainWindow is enough: its own handling would pass an empty tip on to the bar, so
    // the first check below depends on the filter.
    QMainWindow window;
    QStatusBar *bar = window.statusBar();
    new StatusTipFilter(&window, bar);
    // sendEvent() delivers before it returns and passes through the window's event filters, so the
    // event can live on the stack and the bar can be read on the next line.
    const auto send_tip = [&window](const QString &tip) {
        QStatusTipEvent event(tip);
        QApplication::sendEvent(&window, &event);
    };

    bar->showMessage(QStringLiteral("Готово к работе"));
    send_tip(QString());
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Готово к работе"));

    send_tip(QStringLiteral("Создаёт копию базы данных"));
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("Создаёт копию базы данных"));
    send_tip(QString());
    // Taking a tip away leaves the bar empty; the ready message it covered does not come back.
    EXPECT_EQ(bar->currentMessage(), QString());

    // A message that replaced the tip is not the tip's to take away.
    send_tip(QStringLiteral("Создаёт копию базы данных"));
    bar->showMessage(QStringLiteral("ТС добавлено"));
    send_tip(QString());
    EXPECT_EQ(bar->currentMessage(), QStringLiteral("ТС добавлено"));
}

} // namespace
