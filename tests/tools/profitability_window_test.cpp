/*
 * Drives the profitability window from the main window's menu and checks its table, chart,
 * sorting, refreshing and money axis against a small set of records with known sums. Most tests
 * call arrange() to store the records, open_main_window() to build the window on them,
 * open_from_menu() to get the profitability window, and then press the button for the last twelve
 * months. The chart is read back into plain monthly lists, which months_with() makes easy to
 * compare. The scripted prompt collects the messages, so that a failed read can be told from a
 * quiet one.
 */
#include "app/main_window.h"
#include "domain/formatters.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/widget_driver.h"
#include "tools/manual_document.h"
#include "tools/profitability_window.h"
#include "views/overview/overview_tab.h"
#include "views/record_table.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>

#include <memory>

namespace {

using namespace QtCharts;
using Column = ProfitabilityWindow::Column;

// The figures of a chart, one entry per month in the order of the axis.
struct ChartValues
{
    QVector<double> income;
    QVector<double> costs;
    QVector<double> profit;
};

// Sorts the chart's series into the three lists by their type. Of the two bar sets, the one
// labelled "Доходы" is income and the other one costs; the line gives the profit. Points are
// appended as they come, so a missing or extra month shows up as a list of another length.
ChartValues chart_values(const QChart *chart)
{
    ChartValues values;
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series)) {
            EXPECT_EQ(bars->count(), 2);
            for (QBarSet *set : bars->barSets()) {
                QVector<double> &target = set->label() == QStringLiteral("Доходы") ? values.income : values.costs;
                for (int i = 0; i < set->count(); ++i) {
                    target.append(set->at(i));
                }
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            EXPECT_EQ(line->name(), QStringLiteral("Прибыль"));
            for (const QPointF &point : line->pointsVector()) {
                values.profit.append(point.y());
            }
        }
    }
    return values;
}

// Twelve months, April 2023 to March 2024.
QVector<double> months_with(std::initializer_list<std::pair<int, double>> entries)
{
    // Months not named stay 0. Index 0 is April 2023, 8 is December, 9 is January 2024 and 11 is
    // March; an index outside 0 to 11 is not allowed.
    QVector<double> months(12, 0.0);
    for (const auto &[index, value] : entries) {
        months[index] = value;
    }
    return months;
}

// Holds the prompt, the main window and the ids of the sample vehicles. The profitability window
// is not held here: it belongs to the main window, and tests get a plain pointer to it.
class ProfitabilityWindowTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Made before a main window exists, so that messages shown while it is built are caught
        // too.
        prompt = std::make_unique<ScriptedPrompt>();
    }

    void TearDown() override
    {
        // Members are destroyed only after TearDown(), so without these resets the window would
        // still be alive while the base fixture takes the store down. The window goes first, then
        // the prompt it may still ask.
        window.reset();
        prompt.reset();
        StoreFixture::TearDown();
    }

    qint64 add_vehicle(const QString &plate, const QString &brand, const QString &model)
    {
        return db->add_vehicle({{QStringLiteral("license_plate"), plate},
                                {QStringLiteral("brand"), brand},
                                {QStringLiteral("model"), model}});
    }

    // Without a vehicle the record gets a null vehicle_id and is counted in the row "Без привязки
    // к ТС".
    void income(const QString &date, double amount, const QVariant &vehicle = QVariant())
    {
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("description"), QString()}});
    }

    void expense(const QString &date, double amount, const QVariant &vehicle = QVariant())
    {
        db->add_expense({{QStringLiteral("date"), date},
                         {QStringLiteral("category"), QStringLiteral("Дизельное топливо")},
                         {QStringLiteral("amount"), amount},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("description"), QString()}});
    }

    // The clock stands at 2024-03-15: the last twelve months run from 2023-04-01.
    void arrange()
    {
        // In the twelve months the first vehicle earns 9000 + 3000 and spends 2000, the second
        // earns 100000 and spends 95000, and the third only spends 4000. Without a vehicle there
        // are 1000 of income, and 500 of tax and 300 of infrastructure as costs. The total is
        // 113000 - 101800 = 11200.
        earner = add_vehicle(QStringLiteral("А100АА77"), QStringLiteral("КАМАЗ"), QStringLiteral("5490"));
        big = add_vehicle(QStringLiteral("В200ВВ77"), QStringLiteral("MAN"), QStringLiteral("TGX"));
        loser = add_vehicle(QStringLiteral("С300СС77"), QStringLiteral("Volvo"), QStringLiteral("FH"));
        // One day before the period starts: a start date off by a day would turn this vehicle's
        // 12000 into 62000.
        income(QStringLiteral("2023-03-31"), 50000, earner);
        income(QStringLiteral("2023-04-01"), 9000, earner);
        income(QStringLiteral("2024-03-15"), 3000, earner);
        expense(QStringLiteral("2024-01-10"), 2000, earner);
        income(QStringLiteral("2023-12-20"), 100000, big);
        expense(QStringLiteral("2023-12-21"), 95000, big);
        expense(QStringLiteral("2024-02-01"), 4000, loser);
        income(QStringLiteral("2024-01-05"), 1000);
        db->add_tax({{QStringLiteral("date"), QStringLiteral("2023-06-01")},
                     {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                     {QStringLiteral("amount"), 500.0},
                     {QStringLiteral("description"), QString()}});
        db->add_infrastructure_expense(
            {{QStringLiteral("date"), QStringLiteral("2023-07-01")},
             {QStringLiteral("category_id"), scalar(QStringLiteral("SELECT MIN(id) FROM infrastructure_categories"))},
             {QStringLiteral("amount"), 300.0},
             {QStringLiteral("description"), QString()}});
    }

    // Call it after the records are stored. The prompt is cleared last, so that tests see only the
    // messages of what they do themselves.
    void open_main_window()
    {
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        prompt->clear();
    }

    QAction *profitability_action() const
    {
        auto *menu = window->findChild<QMenu *>(QStringLiteral("service_menu"));
        EXPECT_NE(menu, nullptr);
        // EXPECT_NE does not leave the method, and an ASSERT cannot be used in one that returns a
        // value, so null is handled by hand.
        if (!menu) {
            return nullptr;
        }
        for (QAction *action : menu->actions()) {
            // The menu entry is found by its visible text; null means that the menu has no such
            // entry.
            if (action->text() == QStringLiteral("Прибыльность ТС")) {
                return action;
            }
        }
        return nullptr;
    }

    // Opens the window from the menu and waits until it is on screen.
    ProfitabilityWindow *open_from_menu()
    {
        QAction *action = profitability_action();
        EXPECT_NE(action, nullptr);
        if (!action) {
            return nullptr;
        }
        action->trigger();
        // Null when the window did not open. The pointer stays the main window's, so the caller
        // must not delete it.
        ProfitabilityWindow *opened = window->profitability_window();
        if (opened) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(opened));
        }
        return opened;
    }

    static QStringList column(const QTableWidget *table, int index)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row) {
            texts << (table->item(row, index) ? table->item(row, index)->text() : QStringLiteral("<none>"));
        }
        return texts;
    }

    static void click_row(QTableWidget *table, int row)
    {
        // A table receives mouse events on its viewport, and visualItemRect() gives the place in
        // the same coordinates. The row must have an item in the plate column.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualItemRect(table->item(row, Column::plate_column)).center());
    }

    static void click_header(QTableWidget *table, int section)
    {
        QHeaderView *header = table->horizontalHeader();
        // The middle of the section, away from its edges, where a press would resize the column
        // instead of sorting. The position already takes horizontal scrolling into account.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
    // 0 until arrange() stores the vehicles and keeps their ids.
    qint64 earner = 0;
    qint64 big = 0;
    qint64 loser = 0;
};

TEST_F(ProfitabilityWindowTest, OpensFromTheMenuOnceAndShowsTheYearPerVehicle)
{
    arrange();
    open_main_window();

    auto *menu = window->findChild<QMenu *>(QStringLiteral("service_menu"));
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction *action : menu->actions()) {
        items << action->text();
    }
    const int position = items.indexOf(QStringLiteral("Прибыльность ТС"));
    ASSERT_GE(position, 0);
    // value() gives an empty string past the end of the list, so an entry in last place fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(items.value(position + 1), QStringLiteral("Расчет зарплаты всех водителей"));

    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->windowTitle(), QStringLiteral("📈 Прибыльность ТС"));
    EXPECT_FALSE(opened->isModal());
    // The overview's period to begin with.
    EXPECT_EQ(opened->start_date_edit()->date(), window->overview_tab()->start_date_edit()->date());
    EXPECT_EQ(opened->end_date_edit()->date(), window->overview_tab()->end_date_edit()->date());
    // At most one window: the menu brings the same one forward.
    profitability_action()->trigger();
    EXPECT_EQ(window->profitability_window(), opened);
    EXPECT_EQ(window->findChildren<ProfitabilityWindow *>().size(), 1);

    // Enter in a date field presses no button of the window.
    QTest::keyClick(opened->start_date_edit(), Qt::Key_Return);
    EXPECT_EQ(opened->start_date_edit()->date(), window->overview_tab()->start_date_edit()->date());
    EXPECT_TRUE(opened->isVisible());

    widget_driver::click(*opened, "period_last_12_months");
    // The twelve months include the current one, so from March 15, 2024 they begin on the first
    // day of April 2023 and end today.
    EXPECT_EQ(opened->start_date_edit()->date(), QDate(2023, 4, 1));
    EXPECT_EQ(opened->end_date_edit()->date(), QDate(2024, 3, 15));

    QTableWidget *table = opened->table();
    ASSERT_NE(table, nullptr);
    // Best profit first; the business without vehicles and the total last.
    EXPECT_EQ(column(table, Column::plate_column),
              (QStringList{QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77"), QStringLiteral("С300СС77"),
                           QStringLiteral("Без привязки к ТС"), QStringLiteral("Итого")}));
    EXPECT_EQ(column(table, Column::name_column).first(), QStringLiteral("КАМАЗ 5490"));
    EXPECT_EQ(column(table, Column::income_column),
              (QStringList{format_currency(12000.0), format_currency(100000.0), format_currency(0.0),
                           format_currency(1000.0), format_currency(113000.0)}));
    // The 800 without a vehicle are the tax of 500 and the infrastructure expense of 300; no
    // vehicle is charged a part of them.
    EXPECT_EQ(column(table, Column::expenses_column),
              (QStringList{format_currency(2000.0), format_currency(95000.0), format_currency(4000.0),
                           format_currency(800.0), format_currency(101800.0)}));
    EXPECT_EQ(column(table, Column::profit_column),
              (QStringList{format_currency(10000.0), format_currency(5000.0), format_currency(-4000.0),
                           format_currency(200.0), format_currency(11200.0)}));
    // Profit over income: 10000 / 12000 is 83.3 %, 5000 / 100000 is 5.0 % and 11200 / 113000 is
    // 9.9 %. The third vehicle has no income to divide by. The row without a vehicle shows a dash
    // as well, although it has income.
    EXPECT_EQ(column(table, Column::rentability_column),
              (QStringList{QStringLiteral("83.3 %"), QStringLiteral("5.0 %"), QStringLiteral("—"), QStringLiteral("—"),
                           QStringLiteral("9.9 %")}));
    // The share is of all income: 12000 / 113000 is 10.6 %.
    EXPECT_EQ(column(table, Column::share_column).first(), QStringLiteral("10.6 %"));
    // The loss of the third vehicle is red and the profit of the first is not.
    EXPECT_EQ(table->item(2, Column::profit_column)->foreground().color(), QColor(QStringLiteral("#F44336")));
    EXPECT_NE(table->item(0, Column::profit_column)->foreground().color(), QColor(QStringLiteral("#F44336")));

    // The total is the overview's for the same period.
    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2023-04-01"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(table->item(4, Column::income_column)->text(), format_currency(stats.total_income));
    EXPECT_EQ(table->item(4, Column::expenses_column)->text(),
              format_currency(stats.total_expense + stats.total_taxes + stats.total_infrastructure));
    EXPECT_EQ(table->item(4, Column::profit_column)->text(), format_currency(stats.total_profit));
    EXPECT_EQ(table->item(4, Column::rentability_column)->text(), format_rentability(stats.rentability));

    // No vehicle selected: the fleet, month by month from April to March.
    EXPECT_FALSE(opened->chart_vehicle());
    ChartValues fleet = chart_values(opened->chart());
    // The income of March 31, 2023 is in none of the months. January, index 9, holds the 1000
    // without a vehicle.
    EXPECT_EQ(fleet.income, months_with({{0, 9000}, {8, 100000}, {9, 1000}, {11, 3000}}));
    EXPECT_EQ(fleet.costs, months_with({{2, 500}, {3, 300}, {8, 95000}, {9, 2000}, {10, 4000}}));
    // Income less costs for each month: December gives 100000 - 95000 = 5000, January 1000 - 2000
    // = -1000. Months with neither stay 0.
    EXPECT_EQ(fleet.profit,
              months_with({{0, 9000}, {2, -500}, {3, -300}, {8, 5000}, {9, -1000}, {10, -4000}, {11, 3000}}));

    // A vehicle selected in the table: its own months.
    click_row(table, 0);
    EXPECT_EQ(opened->chart_vehicle(), earner);
    EXPECT_TRUE(opened->chart()->title().contains(QStringLiteral("А100АА77")));
    const ChartValues own = chart_values(opened->chart());
    EXPECT_EQ(own.income, months_with({{0, 9000}, {11, 3000}}));
    // Only the vehicle's own expense: the tax and the infrastructure expense of the fleet chart
    // are not in it.
    EXPECT_EQ(own.costs, months_with({{9, 2000}}));
    EXPECT_EQ(own.profit, months_with({{0, 9000}, {9, -2000}, {11, 3000}}));

    // The total row is the fleet again.
    click_row(table, 4);
    EXPECT_FALSE(opened->chart_vehicle());
    EXPECT_EQ(chart_values(opened->chart()).income, fleet.income);
}

TEST_F(ProfitabilityWindowTest, SortsByValueAndKeepsTheSelectionAndTheLastTwoRows)
{
    arrange();
    open_main_window();
    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    widget_driver::click(*opened, "period_last_12_months");
    QTableWidget *table = opened->table();
    // Selected before the first sort, to be looked for again after the last one.
    click_row(table, 0);
    ASSERT_EQ(opened->chart_vehicle(), earner);

    // By amount, not by text: 100 000 before 12 000.
    click_header(table, Column::income_column);
    EXPECT_EQ(column(table, Column::plate_column),
              (QStringList{QStringLiteral("В200ВВ77"), QStringLiteral("А100АА77"), QStringLiteral("С300СС77"),
                           QStringLiteral("Без привязки к ТС"), QStringLiteral("Итого")}));
    click_header(table, Column::income_column);
    EXPECT_EQ(column(table, Column::plate_column).mid(0, 3),
              (QStringList{QStringLiteral("С300СС77"), QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77")}));
    // A vehicle without income has no profitability: it sorts below every figure.
    click_header(table, Column::rentability_column);
    // A new column starts from the highest again, although the column before was left in rising
    // order. The dash of the third vehicle comes after 83.3 % and 5.0 %.
    EXPECT_EQ(column(table, Column::plate_column).mid(0, 3),
              (QStringList{QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77"), QStringLiteral("С300СС77")}));
    click_header(table, Column::plate_column);
    // By its letters "Итого" would fall between the plates that begin with "В" and "С", in either
    // direction, so it is last only because it is kept out of the sorting.
    EXPECT_EQ(column(table, Column::plate_column).last(), QStringLiteral("Итого"));

    // The selected vehicle stays selected, and so does its chart.
    const int row = column(table, Column::plate_column).indexOf(QStringLiteral("А100АА77"));
    EXPECT_EQ(record_table::selected_row(table), row);
    EXPECT_EQ(opened->chart_vehicle(), earner);
}

TEST_F(ProfitabilityWindowTest, ReReadsOnItsButtonAndWhenTheOverviewRefreshes)
{
    arrange();
    open_main_window();
    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    widget_driver::click(*opened, "period_last_12_months");
    QTableWidget *table = opened->table();

    income(QStringLiteral("2024-03-01"), 20000, loser);
    // Still the old total: a record stored behind the window's back does not appear until
    // something makes it read again.
    EXPECT_EQ(table->item(table->rowCount() - 1, Column::income_column)->text(), format_currency(113000.0));
    widget_driver::click(*opened, "profitability_refresh_button");
    EXPECT_EQ(table->item(0, Column::plate_column)->text(), QStringLiteral("С300СС77"));
    // 20000 of new income less the 4000 spent make 16000, more than the 10000 of the first
    // vehicle, so the last of the three moves to the top.
    EXPECT_EQ(table->item(0, Column::profit_column)->text(), format_currency(16000.0));

    expense(QStringLiteral("2024-03-02"), 30000, loser);
    window->update_overview_stats();
    // 16000 - 30000 is a loss of 14000, which puts the vehicle third again. The total goes from
    // 31200 to 1200.
    EXPECT_EQ(table->item(2, Column::plate_column)->text(), QStringLiteral("С300СС77"));
    EXPECT_EQ(table->item(table->rowCount() - 1, Column::profit_column)->text(), format_currency(1200.0));

    // The overview's own refresh button reaches the window as well.
    income(QStringLiteral("2024-03-03"), 800);
    widget_driver::click(*window->overview_tab(), "overview_refresh_button");
    // The 800 belong to no vehicle but do count in the total: 1200 + 800 = 2000.
    EXPECT_EQ(table->item(table->rowCount() - 1, Column::profit_column)->text(), format_currency(2000.0));
    // None of the three ways of reading again shows a message when it succeeds.
    EXPECT_TRUE(prompt->shown().isEmpty());
}

TEST_F(ProfitabilityWindowTest, AFailedReadOpensNothingAndALaterOneKeepsTheTable)
{
    arrange();
    open_main_window();
    // Renamed after the main window is up, so that only the read of the profitability window meets
    // the missing table.
    exec_sql(QStringLiteral("ALTER TABLE taxes RENAME TO taxes_away"));
    profitability_action()->trigger();
    EXPECT_EQ(window->profitability_window(), nullptr);
    // The pointer being null is not enough: a window built and then given up must not remain as a
    // child either.
    EXPECT_TRUE(window->findChildren<ProfitabilityWindow *>().isEmpty());
    ASSERT_FALSE(prompt->shown().isEmpty());
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    // The message carries the database's own error, which names the table.
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("taxes")));

    // With the table back, the same menu entry works: a failed attempt does not block the next
    // one.
    exec_sql(QStringLiteral("ALTER TABLE taxes_away RENAME TO taxes"));
    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    widget_driver::click(*opened, "period_last_12_months");
    // Taken while the table is filled, to be compared after the refresh that fails.
    const QStringList before = column(opened->table(), Column::profit_column);
    exec_sql(QStringLiteral("ALTER TABLE taxes RENAME TO taxes_away"));
    prompt->clear();
    widget_driver::click(*opened, "profitability_refresh_button");
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    // The old figures stay on screen, instead of an empty or half-filled table.
    EXPECT_EQ(column(opened->table(), Column::profit_column), before);
    exec_sql(QStringLiteral("ALTER TABLE taxes_away RENAME TO taxes"));
}

TEST(ProfitabilityManualTest, TheManualDescribesTheWindow)
{
    QTextDocument manual;
    // Turned into plain text, so that tags inside a sentence cannot break a match.
    manual.setHtml(ManualDocument::html());
    const QString text = manual.toPlainText();
    const int start = text.indexOf(QStringLiteral("📈 21. Прибыльность ТС"));
    ASSERT_GE(start, 0);
    // Cut at the heading, so that the same words in an earlier section do not count.
    const QString section = text.mid(start);
    for (const char *fragment : {"\"Сервис\" - \"Прибыльность ТС\"", "Последние 12 месяцев", "Без привязки к ТС",
                                 "Итого", "График", "Сортировка"}) {
        EXPECT_TRUE(section.contains(QString::fromUtf8(fragment))) << fragment;
    }
}

TEST_F(ProfitabilityWindowTest, MoneyAxisReadsInMillionsOfRoubles)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"), QStringLiteral("КАМАЗ"), QStringLiteral("5490"));
    // One month far above zero and one below it: 95 million of income in January and 12,5 million
    // of costs alone in February.
    income(QStringLiteral("2024-01-10"), 95000000, truck);
    expense(QStringLiteral("2024-02-10"), 12500000, truck);
    open_main_window();
    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    widget_driver::click(*opened, "period_last_12_months");

    // value(0) gives null when the chart has no vertical axis, and the cast passes null on to the
    // assertion.
    auto *axis = qobject_cast<QtCharts::QCategoryAxis *>(opened->chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    const QStringList labels = axis->categoriesLabels();
    // February's loss of 12,5 million reaches below zero.
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("-20 млн ₽"), QStringLiteral("0 ₽"), QStringLiteral("20 млн ₽"),
                           QStringLiteral("40 млн ₽"), QStringLiteral("60 млн ₽"),
                           QStringLiteral("80 млн ₽"), QStringLiteral("100 млн ₽")}));
    EXPECT_DOUBLE_EQ(axis->min(), -20000000.0);
    EXPECT_DOUBLE_EQ(axis->max(), 100000000.0);
}

TEST_F(ProfitabilityWindowTest, SteppedDatesAreReadOnceThePeriodStandsStill)
{
    arrange();
    open_main_window();
    ProfitabilityWindow *opened = open_from_menu();
    ASSERT_NE(opened, nullptr);
    // A read puts a new chart in place, so a changed pointer tells that one took place. The old
    // chart may be gone by then: the pointers are only compared and never followed.
    const QtCharts::QChart *before = opened->chart();

    // Ten steps of the day with the keyboard: nothing is read meanwhile.
    QDateEdit *start = opened->start_date_edit();
    start->setFocus();
    // Without a chosen section the arrow key could step the month or the year instead of the day.
    start->setSelectedSection(QDateTimeEdit::DaySection);
    const QDate first = start->date();
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(start, Qt::Key_Down);
    }
    // The keys did reach the field; otherwise an unchanged chart would prove nothing.
    ASSERT_NE(start->date(), first);
    EXPECT_EQ(opened->chart(), before);

    // Read once, 300 ms after the last step.
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened->chart() != before; }, 2000));
    const QtCharts::QChart *after = opened->chart();
    // Longer than the delay of 300 ms, so a second read still waiting would take place and replace
    // the chart.
    QTest::qWait(400);
    EXPECT_EQ(opened->chart(), after);
}

} // namespace
