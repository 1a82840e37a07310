/*
 * Checks that the main window stays usable at two laptop sizes, 1366x768 and 1200x700. Each test
 * builds the window, brings it to a size with show_at() and then measures the laid-out widgets:
 * tab titles, filter fields and the events table. Layout has to settle before a measurement means
 * anything, so events are processed after a resize or a tab switch. Records a test needs are
 * stored before the window is built.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "views/money/incomes_tab.h"
#include "views/money/infrastructure_tab.h"
#include "views/overview/overview_tab.h"

#include <QApplication>
#include <QDateEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

namespace {

class LaptopScreenTest : public MainWindowFixture
{
protected:
    // showNormal() comes first because a maximised window does not simply take the size given.
    // resize() is bounded by the window's minimum size, so the final assertion also proves that
    // the window can be made this small.
    void show_at(const QSize &size)
    {
        window->showNormal();
        window->resize(size);
        QApplication::processEvents();
        ASSERT_EQ(window->size(), size);
    }
};

// Whether the tab's title is drawn whole, not cut to its emoji.
bool title_whole(const QTabBar *bar, int index)
{
    // Measured with the bar's own font and the full text, emoji included.
    return bar->tabRect(index).width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(index));
}

TEST_F(LaptopScreenTest, EveryTabTitleIsInSightAt1366)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    ASSERT_NO_FATAL_FAILURE(show_at(QSize(1366, 768)));
    QTabBar *bar = window->tab_widget()->tabBar();
    // Fixes the last index at 11, which the literal indexes further down rely on.
    ASSERT_EQ(bar->count(), 12);
    // No scroll arrows: every tab lies inside the bar.
    for (QToolButton *arrow : bar->findChildren<QToolButton *>()) {
        // QTabBar keeps its scroll buttons as children even when they are not needed, so their
        // visibility is tested, not their existence.
        EXPECT_FALSE(arrow->isVisible());
    }
    for (int index = 0; index < bar->count(); ++index) {
        const QRect tab = bar->tabRect(index);
        EXPECT_GE(tab.left(), 0) << index;
        // QRect::right() is left + width - 1: a tab that starts at 0 and is 100 wide has a right
        // of 99.
        EXPECT_LE(tab.right(), bar->width()) << index;
        EXPECT_TRUE(title_whole(bar, index)) << index;
        EXPECT_EQ(bar->tabToolTip(index), bar->tabText(index)) << index;
    }
    EXPECT_EQ(bar->tabText(11), QStringLiteral("📚 Справка"));
    EXPECT_EQ(bar->tabText(1), QStringLiteral("🚚 ТС"));
}

TEST_F(LaptopScreenTest, AtTheSmallestWindowTheTitlesStayWholeAndTheBarScrolls)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    ASSERT_NO_FATAL_FAILURE(show_at(QSize(1200, 700)));
    QTabWidget *tabs = window->tab_widget();
    QTabBar *bar = tabs->tabBar();
    ASSERT_EQ(bar->count(), 12);
    bool all_inside = true;
    for (int index = 0; index < bar->count(); ++index) {
        EXPECT_TRUE(title_whole(bar, index)) << index;
        EXPECT_EQ(bar->tabText(index), tabs->widget(index) ? bar->tabText(index) : QString());
        // Collected rather than expected, because at this width tabs may lie outside the bar as
        // long as the arrows are there to reach them.
        all_inside = all_inside && bar->tabRect(index).left() >= 0 && bar->tabRect(index).right() <= bar->width();
    }
    // What does not fit is reached by the bar's arrows, the last tab included.
    bool arrows = false;
    for (QToolButton *arrow : bar->findChildren<QToolButton *>()) {
        arrows = arrows || arrow->isVisible();
    }
    EXPECT_TRUE(all_inside || arrows);
    // Making a tab current scrolls it into view, and tabRect() takes the scroll offset into
    // account, so the last tab must now lie within the bar.
    tabs->setCurrentIndex(11);
    QApplication::processEvents();
    EXPECT_GE(bar->tabRect(11).left(), 0);
    EXPECT_LE(bar->tabRect(11).right(), bar->width());
    EXPECT_EQ(bar->tabText(11), QStringLiteral("📚 Справка"));
}

TEST_F(LaptopScreenTest, TheInfrastructureFiltersAreAsCompactAsTheIncomes)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    ASSERT_NO_FATAL_FAILURE(show_at(QSize(1366, 768)));
    // A page that has never been shown has no settled layout, so each tab is brought forward
    // before its field is measured. The infrastructure field keeps its width once its tab is
    // hidden again.
    window->tab_widget()->setCurrentWidget(window->infrastructure_tab());
    QApplication::processEvents();
    auto *start = window->infrastructure_tab()->findChild<QDateEdit *>(QStringLiteral("infrastructure_start_date"));
    ASSERT_NE(start, nullptr);
    window->tab_widget()->setCurrentWidget(window->incomes_tab());
    QApplication::processEvents();
    auto *income_start = window->incomes_tab()->findChild<QDateEdit *>(QStringLiteral("income_start_date"));
    ASSERT_NE(income_start, nullptr);
    EXPECT_EQ(start->width(), income_start->width());
    // Equal widths alone would also pass if both fields were stretched.
    EXPECT_LT(start->width(), 200);
}

TEST_F(LaptopScreenTest, TheEventDetailsReadAsTheRowsToolTipAt1200)
{
    // The oil change at 200000 km plus the interval of 38000 km puts the next one at 238000 km. At
    // 250000 km the vehicle is 12000 km over, the three figures expected in the details.
    const qint64 truck = add_vehicle(QStringLiteral("А001АА77"), {{QStringLiteral("current_mileage"), 250000}});
    db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                        {QStringLiteral("vehicle_id"), truck},
                        {QStringLiteral("mileage"), 200000},
                        {QStringLiteral("next_change_km"), 38000}});
    ASSERT_NO_FATAL_FAILURE(build_window());
    ASSERT_NO_FATAL_FAILURE(show_at(QSize(1200, 700)));
    auto *events = window->overview_tab()->findChild<QTableWidget *>(QStringLiteral("events_table"));
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->rowCount(), 1);
    const QString details = QStringLiteral("Пробег: 250000 км, план: 238000 км, перепробег: 12000 км");
    ASSERT_EQ(events->item(0, 3)->text(), details);
    // The details may be cut off at this width, so hovering over any cell of the row must give
    // them in full.
    for (int column = 0; column < events->columnCount(); ++column) {
        EXPECT_EQ(events->item(0, column)->toolTip(), details) << column;
    }
    // The details column starts inside the table, not beyond its edge.
    EXPECT_LT(events->columnViewportPosition(3), events->viewport()->width());
}

} // namespace
