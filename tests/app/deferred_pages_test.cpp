/*
 * Checks that the main window builds a page, and reads the store for it, only when the page is
 * needed. ReadLog records the SELECT statements SQLite runs, so a test can tell what was read at
 * the start from what a click caused. Whether a page exists is seen from the type of the widget at
 * its tab: before that a bare placeholder stands there. Pages are reached by a click, by an action
 * on the overview and through the window's accessors.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tools/help_tab.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"
#include "views/money/taxes_tab.h"
#include "views/tab_base.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <mutex>
#include <sqlite3.h>

namespace {

using namespace widget_driver;

// Every read (SELECT) any connection of the process runs while it lives:
// SQLite hands each new connection to the hook, which traces its statements.
class ReadLog
{
public:
    // The list is static and outlives the object, so leftovers of an earlier test are dropped
    // first. Connections that are already open are not traced.
    ReadLog()
    {
        clear();
        // SQLite declares the hook without parameters but calls it with three, hence the cast. The
        // same pointer must be given to cancel it.
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&ReadLog::watch));
    }
    // The registration holds for the whole process; left in place, it would trace the connections
    // of later tests too.
    ~ReadLog() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&ReadLog::watch)); }
    ReadLog(const ReadLog &) = delete;
    ReadLog &operator=(const ReadLog &) = delete;

    // The swap hands over the list and empties it under one lock, so a statement is neither lost
    // nor reported twice.
    static QStringList take()
    {
        const std::lock_guard<std::mutex> lock(mutex());
        QStringList taken;
        taken.swap(reads());
        return taken;
    }
    static void clear() { take(); }

private:
    static std::mutex &mutex()
    {
        static std::mutex guard;
        return guard;
    }
    // Callers must hold mutex(), since statements may be traced on any thread that uses a
    // connection.
    static QStringList &reads()
    {
        static QStringList statements;
        return statements;
    }
    static int watch(sqlite3 *connection, char **, const sqlite3_api_routines *)
    {
        // This trace event fires when a statement starts to run, so preparing one without running
        // it leaves no entry.
        sqlite3_trace_v2(connection, SQLITE_TRACE_STMT, &ReadLog::note, nullptr);
        // Any other result would make opening the connection fail.
        return SQLITE_OK;
    }
    static int note(unsigned, void *, void *prepared, void *)
    {
        // With its values: reads of two settings are two reads.
        char *expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(prepared));
        // Folding the white space also removes it from the front, which the prefix test below
        // needs. The text is copied here, before SQLite's buffer is freed.
        const QString statement = QString::fromUtf8(expanded).simplified();
        sqlite3_free(expanded);
        // Writes and transaction statements are left out.
        if (statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) ||
            statement.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)) {
            const std::lock_guard<std::mutex> lock(mutex());
            reads().append(statement);
        }
        return 0;
    }
};

class DeferredPagesTest : public MainWindowFixture
{
protected:
    QTabWidget *tabs() const { return window->tab_widget(); }
    // Tells a finished page from its placeholder by type. The manual, on the last tab, is looked
    // for as a HelpTab instead.
    bool built(int index) const { return qobject_cast<TabBase *>(tabs()->widget(index)) != nullptr; }

    // As a user does: a click on the tab's title.
    void click_tab(int index)
    {
        QTabBar *bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        QApplication::processEvents();
    }

    // No test names this member: its lifetime keeps the hook registered, and the static functions
    // give the results.
    ReadLog log;
};

TEST_F(DeferredPagesTest, APageIsBuiltAndReadsTheStoreOnlyWhenFirstShown)
{
    add_vehicle(QStringLiteral("А100АА77"));
    // Drops the reads made while adding the vehicle, so that start_reads holds the window's alone.
    ReadLog::clear();
    ASSERT_NO_FATAL_FAILURE(build_window());
    QApplication::processEvents();
    const QStringList start_reads = ReadLog::take();

    // The overview is on screen and filled; the other eleven wait, empty.
    ASSERT_EQ(tabs()->count(), 12);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_TRUE(built(0));
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("active_vehicles"))->text(), QStringLiteral("1"));
    for (int index = 1; index < tabs()->count(); ++index) {
        EXPECT_FALSE(built(index)) << index;
        // A placeholder has no children at all, so nothing of the page was prepared in advance.
        EXPECT_TRUE(tabs()->widget(index)->children().isEmpty()) << index;
    }

    for (int index = 1; index < tabs()->count(); ++index) {
        SCOPED_TRACE(tabs()->tabText(index).toStdString());
        click_tab(index);
        // Taken right after the click, which also leaves the log empty for the next page.
        const QStringList page_reads = ReadLog::take();
        EXPECT_EQ(tabs()->currentIndex(), index);
        // Fetched after the click because building puts another widget at this index; a pointer
        // taken earlier would be the placeholder's.
        QWidget *page = tabs()->widget(index);
        EXPECT_EQ(tabs()->currentWidget(), page);
        EXPECT_EQ(window->page(index), page);
        // The manual is no TabBase, so the checks on store reads and pending refreshes do not
        // apply to it.
        if (index == tabs()->count() - 1) {
            EXPECT_NE(qobject_cast<HelpTab *>(page), nullptr);
            EXPECT_TRUE(page->isVisible());
            continue;
        }
        ASSERT_TRUE(built(index));
        EXPECT_FALSE(qobject_cast<TabBase *>(page)->refresh_pending());
        // Its reads came with the show, and none of them ran at the start.
        EXPECT_FALSE(page_reads.isEmpty());
        for (const QString &read : page_reads) {
            // Statements are compared with their values filled in, so a page may run the same SQL
            // as the overview as long as a value differs.
            EXPECT_FALSE(start_reads.contains(read)) << read.toStdString();
        }
        // Opening one page must not build those after it; the earlier ones are already built by
        // this loop.
        for (int later = index + 1; later < tabs()->count(); ++later) {
            EXPECT_FALSE(built(later)) << later;
        }
    }
    // The vehicles page shows what the store held when it was shown.
    QTableWidget *vehicles = window->vehicles_tab()->vehicles_table();
    EXPECT_EQ(tabs()->indexOf(window->vehicles_tab()), 1);
    ASSERT_EQ(vehicles->rowCount(), 1);
    EXPECT_EQ(widget_reading::cell(vehicles, 0, 1), QStringLiteral("А100АА77"));
}

TEST_F(DeferredPagesTest, AnAddFromTheOverviewReachesItsUnbuiltPageAndTheRoutesOnlyBuiltOnes)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    QApplication::processEvents();
    QApplication::setActiveWindow(window.get());
    // Qt delivers shortcuts only in the active window, so Ctrl+N would go unnoticed without this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Created after the window is built, so it counts only the switches caused by the add.
    QSignalSpy switches(tabs(), &QTabWidget::currentChanged);

    // The first function opens the dialog and the second fills it in and accepts it.
    const DialogRun run = drive_dialog<VehicleDialog>(
        [&] { QTest::keyClick(tabs()->currentWidget(), Qt::Key_N, Qt::ControlModifier); },
        [&](VehicleDialog &dialog) {
            type_text(child<QLineEdit>(dialog, "license_plate"), QStringLiteral("О999ОО99"));
            type_text(child<QLineEdit>(dialog, "brand"), QStringLiteral("ПАЗ"));
            type_text(child<QLineEdit>(dialog, "model"), QStringLiteral("3205"));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().text, QStringLiteral("ТС успешно добавлено"));

    // group_concat joins all plates into one value, so equality also proves that there is exactly
    // one vehicle.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(license_plate) FROM vehicles")).toString(),
              QStringLiteral("О999ОО99"));
    // The user stays on the overview, which follows the register; the
    // vehicles page was built for the add, the assignments and the incomes,
    // which list vehicles too, still wait.
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(switches.count(), 0);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("active_vehicles"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(built(1));
    EXPECT_FALSE(built(3));
    EXPECT_FALSE(built(4));

    click_tab(1);
    QTableWidget *vehicles = window->vehicles_tab()->vehicles_table();
    ASSERT_EQ(vehicles->rowCount(), 1);
    EXPECT_EQ(widget_reading::cell(vehicles, 0, 1), QStringLiteral("О999ОО99"));
    // A page built after the change lists the new vehicle in its filter.
    click_tab(4);
    QComboBox *filter = window->incomes_tab()->vehicle_filter();
    // One entry stands before the vehicles, so a single vehicle makes two and is found at index 1.
    ASSERT_EQ(filter->count(), 2);
    EXPECT_EQ(filter->itemText(1), QStringLiteral("О999ОО99"));
}

TEST_F(DeferredPagesTest, BuildingAPageBeforeTheCurrentOneLeavesTheTabsAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    window->show_manual();
    QApplication::processEvents();
    HelpTab *help = window->help_tab();
    ASSERT_EQ(tabs()->currentWidget(), help);

    // Title and tool tip are joined into one text per tab, so a single comparison covers both and
    // their order.
    const auto titles = [this] {
        QStringList texts;
        for (int index = 0; index < tabs()->count(); ++index) {
            texts.append(tabs()->tabText(index) + QLatin1Char('|') + tabs()->tabToolTip(index));
        }
        return texts;
    };
    const QStringList before = titles();
    QSignalSpy switches(tabs(), &QTabWidget::currentChanged);
    // No tab is clicked: asking for the page is what builds it. Swapping a widget in front of the
    // current tab can shift the current index, with the manual at 11 dropping to 10 for a moment,
    // and the spy would catch even a brief switch.
    ASSERT_NE(window->drivers_tab(), nullptr);
    ASSERT_NE(window->taxes_tab(), nullptr);

    EXPECT_EQ(switches.count(), 0);
    EXPECT_EQ(tabs()->currentIndex(), tabs()->count() - 1);
    EXPECT_EQ(tabs()->currentWidget(), help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(tabs()->indexOf(window->drivers_tab()), 2);
    EXPECT_EQ(tabs()->indexOf(window->taxes_tab()), 6);
    // The page now exists but stays hidden behind the manual.
    EXPECT_FALSE(window->drivers_tab()->isVisible());
    EXPECT_EQ(titles(), before);
}

} // namespace
