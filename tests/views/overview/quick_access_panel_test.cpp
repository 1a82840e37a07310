/*
 * Checks a row of quick-access buttons at two levels. The plain tests build a panel without a
 * window and look at its layout, texts and the way a button gains an operation. The window test
 * builds the whole main window and compares buttons with the matching Ctrl shortcuts. Dialogs
 * opened through drive_dialog are judged by its opened flag, while the calculator and calendar are
 * looked up among the window's visible children. A shortcut needs an active window, so activate()
 * comes before each press_shortcut().
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tools/calculator_dialog.h"
#include "tools/calendar_dialog.h"
#include "tools/settings_dialog.h"
#include "views/fleet/driver_dialog.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/money/expense_dialog.h"
#include "views/money/income_dialog.h"
#include "views/money/infrastructure_expense_dialog.h"
#include "views/money/tax_dialog.h"
#include "views/overview/overview_tab.h"
#include "views/overview/quick_access_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

using namespace widget_driver;

TEST(QuickAccessPanelTest, NineButtonsInOrderWithTheShortcutsAsToolTips)
{
    QuickAccessPanel panel(nullptr);
    EXPECT_EQ(panel.title(), QStringLiteral("Быстрый доступ"));
    auto *layout = qobject_cast<QHBoxLayout *>(panel.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->contentsMargins(), QMargins(5, 3, 5, 3));
    EXPECT_EQ(layout->spacing(), 3);

    // Runs parallel to tips: the same index describes the same button, so index 4 pairs the tax
    // caption with Ctrl+T. A new button needs an entry in both lists at its layout position.
    const QStringList captions = {
        QStringLiteral("➕ ТС"),
        QStringLiteral("👨 Водитель"),
        QStringLiteral("💰 Доход"),
        QStringLiteral("💸 Расход"),
        QStringLiteral("💼 Налог"),
        QStringLiteral("🏗️ Инфраструктура"),
        QStringLiteral("📅 Календарь"),
        QStringLiteral("🖩 Калькулятор"),
        QStringLiteral("⚙️ Настройки"),
    };
    const QStringList tips = {
        QStringLiteral("Горячая клавиша: Ctrl+N"),
        QStringLiteral("Горячая клавиша: Ctrl+D"),
        QStringLiteral("Горячая клавиша: Ctrl+I"),
        QStringLiteral("Горячая клавиша: Ctrl+E"),
        QStringLiteral("Горячая клавиша: Ctrl+T"),
        QString(),
        QStringLiteral("Горячая клавиша: Ctrl+L"),
        QStringLiteral("Горячая клавиша: Ctrl+K"),
        QString(),
    };
    // Nine captions plus the trailing stretch make 10 items. This must be fatal, because itemAt()
    // returns null past the end and the code below dereferences it.
    ASSERT_EQ(layout->count(), captions.size() + 1);
    for (int index = 0; index < captions.size(); ++index) {
        auto *button = qobject_cast<QPushButton *>(layout->itemAt(index)->widget());
        ASSERT_NE(button, nullptr) << index;
        EXPECT_EQ(button->text(), captions.at(index));
        EXPECT_EQ(button->toolTip(), tips.at(index)) << index;
        EXPECT_EQ(button->maximumHeight(), 25);
        // The key is only named in the tool tip. Qt treats a sequence with two owners in the same
        // window as ambiguous.
        EXPECT_TRUE(button->shortcut().isEmpty());
    }
    // The stretch keeps the buttons to the left.
    EXPECT_NE(layout->itemAt(captions.size())->spacerItem(), nullptr);
}

TEST(QuickAccessPanelTest, AButtonRunsItsOperationOnceItHasOne)
{
    QuickAccessPanel panel(nullptr);
    QPushButton *button = panel.button(QuickAccessPanel::Action::add_tax);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled());

    int runs = 0;
    panel.set_action(QuickAccessPanel::Action::add_tax, [&] { ++runs; });
    EXPECT_TRUE(button->isEnabled());
    // The click is delivered synchronously, so runs can be read at once. An operation connected
    // twice would give 2.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
}

class QuickAccessWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // A fatal failure inside build_window() only leaves that function; the macro also ends
        // SetUp before window is used.
        ASSERT_NO_FATAL_FAILURE(build_window());
        QApplication::processEvents();
        tab = window->overview_tab();
        // Drops whatever was recorded during start-up, so the final isEmpty() check covers the
        // test body alone.
        prompt->clear();
    }

    // The main window is made active first: waiting for that inside a
    // dialog's opening would run the dialog's driver too early.
    void activate()
    {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press_shortcut(Qt::Key key)
    {
        // The key goes to the current page rather than to the window itself, as it would for a
        // user working in that tab.
        QTest::keyClick(window->tab_widget()->currentWidget(), key, Qt::ControlModifier);
    }

    template <typename Dialog> bool opens(const std::function<void()> &open)
    {
        // The driver does nothing to the dialog, since only whether one of this type opened
        // matters.
        return drive_dialog<Dialog>(open, [](Dialog &) {}).opened;
    }

    template <typename Window> QList<Window *> shown() const
    {
        QList<Window *> windows;
        // findChildren() searches the whole tree and also returns hidden widgets, hence the
        // visibility filter.
        for (Window *candidate : window->findChildren<Window *>()) {
            if (candidate->isVisible()) {
                windows.append(candidate);
            }
        }
        return windows;
    }

    OverviewTab *tab = nullptr;
};

TEST_F(QuickAccessWindowTest, EachButtonOpensWhatItsShortcutOpens)
{
    EXPECT_TRUE(opens<VehicleDialog>([&] { click(*tab, "quick_add_vehicle"); }));
    activate();
    EXPECT_TRUE(opens<VehicleDialog>([&] { press_shortcut(Qt::Key_N); }));
    EXPECT_TRUE(opens<IncomeDialog>([&] { click(*tab, "quick_add_income"); }));
    activate();
    EXPECT_TRUE(opens<IncomeDialog>([&] { press_shortcut(Qt::Key_I); }));
    EXPECT_TRUE(opens<DriverDialog>([&] { click(*tab, "quick_add_driver"); }));
    activate();
    EXPECT_TRUE(opens<DriverDialog>([&] { press_shortcut(Qt::Key_D); }));
    EXPECT_TRUE(opens<ExpenseDialog>([&] { click(*tab, "quick_add_expense"); }));
    activate();
    EXPECT_TRUE(opens<ExpenseDialog>([&] { press_shortcut(Qt::Key_E); }));
    EXPECT_TRUE(opens<TaxDialog>([&] { click(*tab, "quick_add_tax"); }));
    activate();
    EXPECT_TRUE(opens<TaxDialog>([&] { press_shortcut(Qt::Key_T); }));
    EXPECT_TRUE(opens<InfrastructureExpenseDialog>([&] { click(*tab, "quick_add_infrastructure_expense"); }));
    EXPECT_TRUE(opens<SettingsDialog>([&] { click(*tab, "quick_open_settings"); }));
    // The shown tab stays.
    EXPECT_EQ(window->tab_widget()->currentWidget(), tab);

    click(*tab, "quick_open_calculator");
    const QList<CalculatorDialog *> calculators = shown<CalculatorDialog>();
    ASSERT_EQ(calculators.size(), 1);
    activate();
    press_shortcut(Qt::Key_K);
    // Equal lists mean the same pointer: the shortcut left the one calculator in place, where a
    // second instance would make two entries.
    EXPECT_EQ(shown<CalculatorDialog>(), calculators);

    // The calendar goes the other way round, shortcut first and button second, so reuse is checked
    // from both sides.
    activate();
    press_shortcut(Qt::Key_L);
    const QList<CalendarDialog *> calendars = shown<CalendarDialog>();
    ASSERT_EQ(calendars.size(), 1);
    click(*tab, "quick_open_calendar");
    EXPECT_EQ(shown<CalendarDialog>(), calendars);
    EXPECT_TRUE(prompt->shown().isEmpty());
}

} // namespace
