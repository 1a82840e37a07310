/*
 * Drives the record lists of the main window through their own buttons, filters and tables, and
 * checks the result in the widgets, the printouts and the database. Each test first writes its
 * rows to the store and then opens the window; rows written later reach a list after a refresh of
 * its tab. Widgets are found by object name, so a renamed widget breaks the lookup rather than the
 * build. The first test follows one chosen record, the next four cover lists longer than their
 * cap, and the last checks that saving an income keeps its vehicle.
 */
#include "tests/views/money/money_tab_fixture.h"
#include "views/money/expenses_tab.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"
#include "views/money/infrastructure_tab.h"
#include "views/money/taxes_tab.h"
#include "views/record_table.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace widget_driver;
using namespace money_tab_test;

class RecordListsTest : public MoneyTabFixture
{
protected:
    // Writes straight to the store, so an already open table does not show the income until its
    // tab is refreshed. The type is fixed; a test that needs another one updates the row
    // afterwards. Left out, vehicle_id is an invalid QVariant, an income without a vehicle.
    qint64 add_income(const QString &date, double amount, const QVariant &vehicle_id = QVariant())
    {
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("description"), QString()}});
        // The new row is taken to be the one with the highest id, which holds while ids grow with
        // each insert.
        return scalar(QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong();
    }

    // Returns void because the fatal gtest assertions leave the function with a plain return. Call
    // it after the rows are in place; chosen_id() and the row lookups need the table it sets.
    void open_incomes()
    {
        ASSERT_NO_FATAL_FAILURE(open_window("incomes_tab"));
        table = child<QTableWidget>(*window->incomes_tab(), "incomes_table");
        ASSERT_NE(table, nullptr);
    }

    // With no row selected this gives -1, which matches none of the ids add_income returns, so a
    // lost choice fails the comparison instead of crashing.
    qint64 chosen_id() const { return record_table::selected_row_id(table).value_or(-1); }

    // Null until open_incomes() has run. It points into the window's widget tree and is not
    // deleted here.
    QTableWidget *table = nullptr;
};

TEST_F(RecordListsTest, TheChosenRecordStaysChosenOverRefreshesAndSavesAndGoesWithItsDeletion)
{
    add_income(QStringLiteral("2024-03-01"), 100);
    const qint64 middle = add_income(QStringLiteral("2024-03-05"), 200);
    add_income(QStringLiteral("2024-03-10"), 300);
    open_incomes();
    // The middle of three incomes has a neighbour on each side, so a choice that slips by one row
    // either way lands on a different id.
    select_row(table, row_of(table, middle));
    ASSERT_EQ(chosen_id(), middle);

    // "🔄 Обновить", then "✏️ Редактировать" edits the same income.
    click(*window->incomes_tab(), "refresh_incomes_button");
    EXPECT_EQ(chosen_id(), middle);
    const DialogRun run =
        drive_dialog<IncomeDialog>([&] { click(*window->incomes_tab(), "edit_income_button"); },
                                   [](IncomeDialog &dialog) {
                                       // The amount tells which record the dialog loaded: its
                                       // neighbours hold 100 and 300.
                                       EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "amount")->value(), 200.0);
                                       click(dialog, "ok_button");
                                   });
    // The checks inside the dialog run only if it came up, so without this a dialog that never
    // opened would pass unnoticed.
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(prompt->shown().isEmpty());
    EXPECT_EQ(chosen_id(), middle);

    // A newer income pushes it down a row: its own row is chosen, never the one at its old place.
    add_income(QStringLiteral("2024-03-12"), 400);
    window->incomes_tab()->refresh();
    EXPECT_EQ(chosen_id(), middle);
    // Newest first, the dates are now 12, 10, 5 and 1 March, so the income of 5 March has moved
    // from row 1 to row 2.
    EXPECT_EQ(record_table::selected_row(table), 2);
    // The restored choice must replace the old selection, not add to it: two selected rows would
    // leave it unclear which record the buttons act on.
    EXPECT_EQ(table->selectionModel()->selectedRows().size(), 1);

    // A filter that leaves it out clears the choice; it is not chosen again later.
    choose(child<QComboBox>(*window->incomes_tab(), "income_category_filter"), QStringLiteral("Аренда ТС"));
    // Every income so far has the other type, so this filter empties the list and the chosen row
    // goes with it.
    window->incomes_tab()->refresh();
    EXPECT_EQ(record_table::selected_row(table), -1);
    choose(child<QComboBox>(*window->incomes_tab(), "income_category_filter"), QStringLiteral("Все"));
    window->incomes_tab()->refresh();
    // The income is listed again here, yet its id must not have been remembered across the empty
    // list.
    EXPECT_EQ(record_table::selected_row(table), -1);

    // The last row chosen, then a filter lists it alone: its row is now the first.
    const qint64 rent = add_income(QStringLiteral("2024-02-20"), 50);
    exec_sql(QStringLiteral("UPDATE incomes SET income_type = 'Аренда ТС' WHERE id = ?"), {rent});
    window->incomes_tab()->refresh();
    select_row(table, row_of(table, rent));
    ASSERT_EQ(record_table::selected_row(table), table->rowCount() - 1);
    choose(child<QComboBox>(*window->incomes_tab(), "income_category_filter"), QStringLiteral("Аренда ТС"));
    window->incomes_tab()->refresh();
    ASSERT_EQ(table->rowCount(), 1);
    // Its row went from 4 to 0, so a choice kept by row number would be lost here; only one kept
    // by id survives.
    EXPECT_EQ(chosen_id(), rent);
    // The filter has to be lifted first, or the income deleted below would not be in the table to
    // select.
    choose(child<QComboBox>(*window->incomes_tab(), "income_category_filter"), QStringLiteral("Все"));
    window->incomes_tab()->refresh();

    // Deleted: nothing is left chosen.
    select_row(table, row_of(table, middle));
    // The answer is set before the click, because the question comes up while the click is still
    // being handled.
    prompt->answer_question(QMessageBox::Yes);
    click(*window->incomes_tab(), "delete_income_button");
    EXPECT_EQ(row_of(table, middle), -1);
    EXPECT_EQ(record_table::selected_row(table), -1);
}

TEST_F(RecordListsTest, CappedListsSayHowManyRowsTheyLeaveOut)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"));
    const qint64 other = add_vehicle(QStringLiteral("В200ВВ77"));
    // 101 oil changes of the truck, 5 of the other.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 106) "
                            "INSERT INTO oil_changes (vehicle_id, date, mileage, next_change_km) "
                            "SELECT CASE WHEN i <= 101 THEN ?1 ELSE ?2 END, '2024-01-01', i * 100, 15000 FROM n"),
             {truck, other});
    // 100 expenses exactly: all listed, nothing to say.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                            "INSERT INTO expenses (date, category, amount, description) "
                            "SELECT '2024-03-01', 'Мойка', 10, '' FROM n"));
    ASSERT_NO_FATAL_FAILURE(open_window("oil_changes_tab"));
    // open_window() pages to one tab only, while this test reads two.
    open_every_tab(window->tab_widget());

    auto *oil_line = child<QLabel>(*window->oil_changes_tab(), "oil_changes_capped_line");
    ASSERT_NE(oil_line, nullptr);
    // isVisibleTo() asks whether the label would show if its tab did, so the check also works
    // while another tab is in front.
    EXPECT_TRUE(oil_line->isVisibleTo(window->oil_changes_tab()));
    EXPECT_EQ(oil_line->text(), QStringLiteral("(показаны последние 100 из 106)"));
    // The count follows the filter: the truck alone.
    choose(child<QComboBox>(*window->oil_changes_tab(), "oil_changes_vehicle_filter"), QStringLiteral("А100АА77"));
    window->oil_changes_tab()->refresh();
    EXPECT_EQ(oil_line->text(), QStringLiteral("(показаны последние 100 из 101)"));
    choose(child<QComboBox>(*window->oil_changes_tab(), "oil_changes_vehicle_filter"), QStringLiteral("В200ВВ77"));
    window->oil_changes_tab()->refresh();
    // Five rows fit under the cap, so the line must go away again and not keep its last text on
    // screen.
    EXPECT_FALSE(oil_line->isVisibleTo(window->oil_changes_tab()));

    auto *expenses_line = child<QLabel>(*window->expenses_tab(), "expenses_capped_line");
    ASSERT_NE(expenses_line, nullptr);
    // The edge of the cap: exactly 100 rows are all listed, so a test for "100 or more" in place
    // of "more than 100" would wrongly show the line.
    EXPECT_EQ(child<QTableWidget>(*window->expenses_tab(), "expenses_table")->rowCount(), 100);
    EXPECT_FALSE(expenses_line->isVisibleTo(window->expenses_tab()));
}

TEST_F(RecordListsTest, MoneyListsTotalTheWholePeriodAndShowAllListsItUntilTheFiltersAreApplied)
{
    // 130 records of the period (10,50 ₽ each) and 5 of January, outside it.
    const char *fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 135) "
        "INSERT INTO %1 (date, %2, amount, description) "
        "SELECT CASE WHEN i <= 130 THEN date('2024-03-01', '+' || (i % 14) || ' days') ELSE '2024-01-10' END, "
        "'Прочее', 10.5, 'запись ' || i FROM n";
    // arg() puts the table in %1 and its type column in %2. The "% 14" of the SQL has a space
    // after the sign, so it is no place marker; it spreads the dates over 1 to 14 March.
    exec_sql(QString::fromUtf8(fill).arg(QStringLiteral("expenses"), QStringLiteral("category")));
    exec_sql(QString::fromUtf8(fill).arg(QStringLiteral("taxes"), QStringLiteral("tax_type")));
    ASSERT_NO_FATAL_FAILURE(open_window("expenses_tab"));
    open_every_tab(window->tab_widget());

    // One tab with the object names of its widgets, so that both tabs go through the same steps.
    // The tab is held as TabBase, which is enough for refresh().
    struct Case
    {
        TabBase *tab;
        const char *table;
        const char *totals;
        const char *capped;
        const char *show_all;
        const char *apply;
        const char *clear;
    };
    const Case cases[] = {
        {window->expenses_tab(), "expenses_table", "expenses_totals_line", "expenses_capped_line",
         "expenses_show_all_button", "apply_expense_filters_button", "clear_expense_filters_button"},
        {window->taxes_tab(), "taxes_table", "taxes_totals_line", "taxes_capped_line", "taxes_show_all_button",
         "apply_tax_filters_button", "clear_tax_filters_button"},
    };
    // 130 × 10,50 = 1 365,00. Summing just the 100 listed rows would give 1 050,00, and letting in
    // the January ones 1 417,50.
    const QString whole = QStringLiteral("Всего: 1 365,00 ₽ · записей: 130");
    for (const Case &c : cases) {
        // Both tabs fail on the same source lines, so the trace names the table concerned.
        SCOPED_TRACE(c.table);
        QWidget &tab = *c.tab;
        auto *list = child<QTableWidget>(tab, c.table);
        auto *totals = child<QLabel>(tab, c.totals);
        auto *capped = child<QLabel>(tab, c.capped);
        auto *show_all = child<QPushButton>(tab, c.show_all);
        ASSERT_TRUE(list && totals && capped && show_all);

        EXPECT_EQ(list->rowCount(), 100);
        EXPECT_EQ(totals->text(), whole);
        EXPECT_TRUE(capped->isVisibleTo(&tab));
        EXPECT_EQ(capped->text(), QStringLiteral("(показаны последние 100 из 130)"));
        ASSERT_TRUE(show_all->isVisibleTo(&tab));
        EXPECT_EQ(show_all->text(), QStringLiteral("Показать все"));

        click(tab, c.show_all);
        EXPECT_EQ(list->rowCount(), 130);
        EXPECT_EQ(totals->text(), whole);
        EXPECT_FALSE(capped->isVisibleTo(&tab));
        EXPECT_FALSE(show_all->isVisibleTo(&tab));
        // A change made meanwhile keeps the whole period listed.
        c.tab->refresh();
        // A plain refresh keeps the list uncapped; it is applying or clearing the filters that
        // restores the cap.
        EXPECT_EQ(list->rowCount(), 130);

        // Applied again, the filters bring the cap back.
        click(tab, c.apply);
        EXPECT_EQ(list->rowCount(), 100);
        EXPECT_TRUE(show_all->isVisibleTo(&tab));
        // The list is uncapped once more so that clearing has something to undo; from 100 rows the
        // check after it would prove nothing.
        click(tab, c.show_all);
        ASSERT_EQ(list->rowCount(), 130);
        click(tab, c.clear);
        EXPECT_EQ(list->rowCount(), 100);
        EXPECT_TRUE(capped->isVisibleTo(&tab));
    }
}

TEST_F(RecordListsTest, InfrastructureCostsPastTheirCapAreShownAllOnRequestAndAlwaysPrinted)
{
    exec_sql(QStringLiteral(
        "INSERT INTO infrastructure_categories (category_type, name) VALUES ('salary', 'Сторож ночной')"));
    // At 1 ₽ each the sums equal the row counts. Each row takes the category inserted just above,
    // found as the one with the highest id.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1003) "
                            "INSERT INTO infrastructure_expenses (date, category_id, amount, description) "
                            "SELECT date('2024-03-01', '+' || (i % 14) || ' days'), "
                            "(SELECT MAX(id) FROM infrastructure_categories), 1, '' FROM n"));
    ASSERT_NO_FATAL_FAILURE(open_window("infrastructure_tab"));
    InfrastructureTab &tab = *window->infrastructure_tab();
    auto *list = child<QTableWidget>(tab, "infrastructure_table");
    auto *show_all = child<QPushButton>(tab, "infrastructure_show_all_button");
    ASSERT_TRUE(list && show_all);
    EXPECT_EQ(list->rowCount(), 1000);
    ASSERT_TRUE(show_all->isVisibleTo(&tab));
    // Unlike the totals line of expenses and taxes, this label sums the listed rows only: 1 000 of
    // 1 003.
    EXPECT_EQ(child<QLabel>(tab, "infrastructure_total_label")->text(),
              QStringLiteral("ИТОГО: 1 000,00 ₽ (показаны последние 1 000 из 1 003)"));

    // Printed while the list is still capped, so the three extra rows cannot have come from the
    // table on screen.
    const TablePrintout printed = tab.printout();
    ASSERT_EQ(printed.sections.size(), 1);
    EXPECT_EQ(printed.sections.first().table.rows.size(), 1003);
    // Only the start is compared, since more text follows the bar.
    EXPECT_TRUE(printed.summary.startsWith(QStringLiteral("ИТОГО: 1 003,00 ₽ | ")))
        << qPrintable(printed.summary);

    click(tab, "infrastructure_show_all_button");
    EXPECT_EQ(list->rowCount(), 1003);
    EXPECT_FALSE(show_all->isVisibleTo(&tab));
    click(tab, "apply_infrastructure_filters_button");
    EXPECT_EQ(list->rowCount(), 1000);
}

TEST_F(RecordListsTest, ServiceListsPastTheirCapAreShownAllOnRequestAndAlwaysPrinted)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"));
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 104) "
                            "INSERT INTO oil_changes (vehicle_id, date, mileage, next_change_km) "
                            "SELECT ?1, '2024-01-01', i * 100, 15000 FROM n"),
             {truck});
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 107) "
                            "INSERT INTO maintenance (vehicle_id, date, mileage, work_type, work_cost, parts_cost) "
                            "SELECT ?1, '2024-01-01', i * 100, 'Ремонт', 10, 5 FROM n"),
             {truck});
    ASSERT_NO_FATAL_FAILURE(open_window("maintenance_tab"));
    open_every_tab(window->tab_widget());

    struct Case
    {
        TabBase *tab;
        const char *table;
        const char *show_all;
        const char *apply;
        // Rows stored for this tab. The two counts differ, 107 and 104, so figures taken from the
        // wrong list would show.
        int all;
    };
    const Case cases[] = {
        {window->maintenance_tab(), "maintenance_table", "maintenance_show_all_button",
         "apply_maintenance_filters_button", 107},
        {window->oil_changes_tab(), "oil_changes_table", "oil_changes_show_all_button",
         "apply_oil_changes_filters_button", 104},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        auto *list = child<QTableWidget>(*c.tab, c.table);
        auto *show_all = child<QPushButton>(*c.tab, c.show_all);
        ASSERT_TRUE(list && show_all);
        EXPECT_EQ(list->rowCount(), 100);
        // Taken before the list is expanded, to show that the printout does not depend on the
        // button.
        const TablePrintout printed = c.tab->printout();
        ASSERT_EQ(printed.sections.size(), 1);
        EXPECT_EQ(printed.sections.first().table.rows.size(), c.all);
        EXPECT_EQ(printed.summary, QStringLiteral("Записей: %1").arg(c.all));

        click(*c.tab, c.show_all);
        EXPECT_EQ(list->rowCount(), c.all);
        EXPECT_FALSE(show_all->isVisibleTo(c.tab));
        click(*c.tab, c.apply);
        EXPECT_EQ(list->rowCount(), 100);
    }
}

TEST_F(RecordListsTest, AnIncomeOfARemovedVehicleKeepsItWhenSaved)
{
    const qint64 gone = add_vehicle(QStringLiteral("Б150ББ77"));
    const qint64 income = add_income(QStringLiteral("2024-03-05"), 100, gone);
    // The vehicle goes before the window is built, while the income still carries its id.
    db->delete_vehicle(gone);
    open_incomes();
    select_row(table, row_of(table, income));
    const DialogRun run =
        drive_dialog<IncomeDialog>([&] { click(*window->incomes_tab(), "edit_income_button"); },
                                   [](IncomeDialog &dialog) {
                                       // Not offered, so "Не указано" stands; it was not chosen.
                                       EXPECT_EQ(child<QComboBox>(dialog, "vehicle_id")->currentIndex(), 0);
                                       // Saved without touching the vehicle box, as a user
                                       // changing some other field would do.
                                       click(dialog, "ok_button");
                                   });
    ASSERT_TRUE(run.opened);
    // Had the save written the box's empty choice, the column would be null and read as 0 here,
    // not as the removed vehicle's id.
    EXPECT_EQ(scalar(QStringLiteral("SELECT vehicle_id FROM incomes WHERE id = ?"), {income}).toLongLong(), gone);
}

} // namespace
