/*
 * Checks when a tab reads the store: at once when it stands alone, at its first show when it is a
 * hidden page of a tab widget, and at each request after that first fill. CountingTab makes this
 * measurable, as its refresh counts the fills and keeps the number of vehicles read. The fixture
 * puts two such pages into a shown window, and the tests compare the counts and the pending flag
 * before and after switching pages. The last test checks the same with the real main window and
 * its incomes tab.
 */
#include "app/main_window.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "views/money/incomes_tab.h"
#include "views/tab_base.h"

#include <QApplication>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A tab whose refresh reads the vehicle register and counts its fills.
class CountingTab : public TabBase
{
public:
    // The base and both counters are initialised before this body runs, and a virtual call made
    // from here already reaches the refresh of this class.
    CountingTab(DatabaseManager &db, QWidget *parent) : TabBase(db, parent) { request_refresh(); }

    void refresh() override
    {
        run_guarded([this] {
            vehicles = db_.get_all_vehicles().size();
            // Counted after the read, so a read that throws leaves the count as it was; the
            // failed-fill test relies on this.
            ++fills;
        });
    }

    int fills = 0;
    // Minus one tells a tab that was not filled yet from one that found an empty register, which
    // gives 0.
    int vehicles = -1;
};

class TabBaseTest : public StoreFixture
{
protected:
    void add_vehicle(const QString &plate)
    {
        exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model) VALUES (?, 'КамАЗ', '5490')"),
                 {plate});
    }

    // A shown window with a tab widget, as the main window has it: the first
    // page on screen, the second hidden until chosen.
    void build_window()
    {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto *layout = new QVBoxLayout(window.get());
        tabs = new QTabWidget(window.get());
        layout->addWidget(tabs);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Pages are added only once the window is exposed, so the first one becomes visible as it
        // is added and the second stays hidden behind it.
        first = new CountingTab(*db, tabs);
        tabs->addTab(first, QStringLiteral("first"));
        second = new CountingTab(*db, tabs);
        tabs->addTab(second, QStringLiteral("second"));
        QApplication::processEvents();
    }

    ScriptedPrompt prompt;
    // Owns the tab widget and, through Qt's parent links, both pages, so the plain pointers below
    // are valid only while it lives.
    std::unique_ptr<QWidget> window;
    QTabWidget *tabs = nullptr;
    CountingTab *first = nullptr;
    CountingTab *second = nullptr;
};

TEST_F(TabBaseTest, ATabOfItsOwnFillsAtOnce)
{
    add_vehicle(QStringLiteral("А001АА77"));
    CountingTab tab(*db, nullptr);
    EXPECT_EQ(tab.fills, 1);
    EXPECT_EQ(tab.vehicles, 1);
    EXPECT_FALSE(tab.refresh_pending());
}

TEST_F(TabBaseTest, AHiddenPageFillsWhenFirstShownWithWhatTheStoreHoldsThen)
{
    build_window();
    EXPECT_EQ(first->fills, 1);
    EXPECT_EQ(second->fills, 0);
    EXPECT_TRUE(second->refresh_pending());

    // A refresh asked for meanwhile waits too: still one fill, at the show.
    add_vehicle(QStringLiteral("А001АА77"));
    second->request_refresh();
    EXPECT_EQ(second->fills, 0);
    tabs->setCurrentWidget(second);
    EXPECT_EQ(second->fills, 1);
    EXPECT_EQ(second->vehicles, 1);
    EXPECT_FALSE(second->refresh_pending());

    // Once filled, a page follows every request at once, shown or not, and
    // showing it again reads nothing.
    tabs->setCurrentWidget(first);
    add_vehicle(QStringLiteral("В002ВВ77"));
    second->request_refresh();
    EXPECT_EQ(second->fills, 2);
    EXPECT_EQ(second->vehicles, 2);
    tabs->setCurrentWidget(second);
    EXPECT_EQ(second->fills, 2);
    EXPECT_TRUE(prompt.shown().isEmpty());
}

TEST_F(TabBaseTest, AFailedFillAtTheFirstShowIsReported)
{
    build_window();
    // The first page has filled by now, so only the second one, filled at its first show, meets
    // the missing table and raises the single warning expected below.
    exec_sql(QStringLiteral("ALTER TABLE vehicles RENAME TO vehicles_gone"));
    tabs->setCurrentWidget(second);
    EXPECT_EQ(second->fills, 0);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("no such table: vehicles")));
}

TEST_F(TabBaseTest, MainWindowFillsAnUnopenedTabAsAFillAtStartWould)
{
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 1000.0}});
    MainWindow window_under_test;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_under_test));
    QApplication::processEvents();
    IncomesTab *incomes = window_under_test.incomes_tab();
    ASSERT_NE(incomes, nullptr);
    EXPECT_TRUE(incomes->refresh_pending());

    window_under_test.tab_widget()->setCurrentWidget(incomes);
    auto *table = incomes->findChild<QTableWidget *>(QStringLiteral("incomes_table"));
    ASSERT_NE(table, nullptr);
    // Row 0 is read cell by cell below, so the test stops here unless the one income added above
    // is in the table.
    ASSERT_EQ(table->rowCount(), 1);
    QStringList lazily;
    for (int column = 0; column < table->columnCount(); ++column) {
        lazily.append(table->item(0, column)->text());
    }
    // Called directly, past the waiting, to get the texts of an ordinary fill to compare with
    // those that opening the tab produced.
    incomes->refresh();
    QStringList directly;
    for (int column = 0; column < table->columnCount(); ++column) {
        directly.append(table->item(0, column)->text());
    }
    EXPECT_EQ(lazily, directly);
    EXPECT_FALSE(incomes->refresh_pending());
}

} // namespace
