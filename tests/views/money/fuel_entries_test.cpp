/*
 * Runs the expenses page and the overview page through their real widgets, then compares what the
 * widgets show with what the database holds. The first test saves a fuel entry in the expense
 * dialog and edits the same entry into another category, so its second half depends on the row
 * left by its first. The second test writes a year of fill-ups straight to the database before any
 * page is opened, then follows a click from the overview's warning to the filtered expense list.
 * Both tests share the page and table pointers, which stay null until the expenses page has been
 * opened by the helper.
 */
#include "tests/views/money/money_tab_fixture.h"
#include "views/money/expense_dialog.h"
#include "views/money/expenses_tab.h"
#include "views/overview/overview_tab.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace {

using namespace widget_driver;
using namespace money_tab_test;

// Used both as the category written to the database and as the text expected in the dialog and in
// the page's filter, so one spelling has to match in all of them.
const QString diesel = QStringLiteral("Дизельное топливо");

class FuelEntriesTest : public MoneyTabFixture
{
protected:
    // The assertion ends only this helper, not the test that called it, so a missing table would
    // leave the pointer null in the rest of the test.
    void open_expenses()
    {
        open_window("expenses_tab");
        tab = window->expenses_tab();
        table = child<QTableWidget>(*tab, "expenses_table");
        ASSERT_NE(table, nullptr);
    }

    // Reads the column straight from the database, so the check doesn't depend on what a page has
    // cached or refreshed.
    qint64 current_mileage(qint64 vehicle)
    {
        return scalar(QStringLiteral("SELECT current_mileage FROM vehicles WHERE id = ?"), {vehicle}).toLongLong();
    }

    ExpensesTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

TEST_F(FuelEntriesTest, AFillUpWithLitresAndOdometerKeepsTheOilWarningsCurrent)
{
    // The 150000 km stored here is the mark that the two odometer values typed below fall on
    // either side of.
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"), {{QStringLiteral("current_mileage"), 150000}});
    open_expenses();

    const DialogRun run =
        drive_dialog<ExpenseDialog>([&] { click(*tab, "add_expense_button"); },
                                    [&](ExpenseDialog &dialog) {
                                        EXPECT_EQ(child<QComboBox>(dialog, "category")->currentText(), diesel);
                                        auto *update = child<QCheckBox>(dialog, "update_current_mileage");
                                        EXPECT_EQ(update->text(), QStringLiteral("Обновить текущий пробег ТС"));
                                        // Index 1 is the vehicle added above. It has to be picked
                                        // before the odometer is typed, because the tick depends
                                        // on that vehicle's stored mileage.
                                        child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                                        retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("18600"));
                                        // 18600 roubles over 310 litres gives the 60,00 ₽ per
                                        // litre that the table is expected to show.
                                        retype(child<QDoubleSpinBox>(dialog, "litres"), QStringLiteral("310"));
                                        // Below the stored mileage: not offered; above it: ticked.
                                        retype(child<QSpinBox>(dialog, "odometer"), QStringLiteral("149000"));
                                        // 149000 is less than 150000, so ticking would turn the
                                        // vehicle's mileage back. 151200 is greater, and the box
                                        // ticks itself without a click.
                                        EXPECT_FALSE(update->isChecked());
                                        retype(child<QSpinBox>(dialog, "odometer"), QStringLiteral("151200"));
                                        EXPECT_TRUE(update->isChecked());
                                        click(dialog, "ok_button");
                                    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    const RecordList stored = rows(QStringLiteral("SELECT litres, odometer FROM expenses"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_DOUBLE_EQ(stored.first().value(QStringLiteral("litres")).toDouble(), 310.0);
    EXPECT_EQ(stored.first().value(QStringLiteral("odometer")).toLongLong(), 151200);
    EXPECT_EQ(current_mileage(vehicle), 151200);
    // Besides the expense row, the save leaves one odometer reading marked as coming from fuel.
    // The edit below has to take that reading away again.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM odometer_readings WHERE source = 'fuel' AND km = 151200")).toInt(),
        1);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 5), QStringLiteral("310,00"));
    EXPECT_EQ(cell(table, 0, 6), QStringLiteral("60,00 ₽"));

    // Edited into another category, the entry loses its litres and its reading.
    table->selectRow(0);
    const DialogRun edit = drive_dialog<ExpenseDialog>(
        [&] { click(*tab, "edit_expense_button"); },
        [&](ExpenseDialog &dialog) {
            // The odometer still holds 151200, but the vehicle's mileage now equals it, so there
            // is nothing to raise and the box stays clear.
            EXPECT_FALSE(child<QCheckBox>(dialog, "update_current_mileage")->isChecked());
            EXPECT_EQ(child<QSpinBox>(dialog, "odometer")->value(), 151200);
            // The category is typed into the combo box's line edit, so the new text doesn't have
            // to be one of the listed entries.
            retype(child<QComboBox>(dialog, "category")->lineEdit(), QStringLiteral("Запчасти"));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(edit.opened);
    EXPECT_FALSE(edit.still_open);
    // The litres become NULL, not zero, and the table shows an empty cell for them.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT litres FROM expenses")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM odometer_readings WHERE source = 'fuel'")).toInt(), 0);
    EXPECT_EQ(cell(table, 0, 5), QString());
    // Removing the reading doesn't roll the vehicle back: the mileage stays at the value the
    // fill-up gave it.
    EXPECT_EQ(current_mileage(vehicle), 151200);
}

// A fill-up every 10 days, 1000 km apart, for a year up to the pinned day
// (2024-03-15); the last three take 372 litres instead of 310.
TEST_F(FuelEntriesTest, TheOverviewLineOfFuelThatDoesNotAddUpOpensTheVehiclesFuelEntries)
{
    const qint64 normal = add_vehicle(QStringLiteral("А111АА77"));
    const qint64 thirsty = add_vehicle(QStringLiteral("В222ВВ77"));
    for (const qint64 vehicle : {normal, thirsty}) {
        qint64 km = 200000;
        // Steps of ten days from 2023-03-10 end on 2024-03-14, which makes 38 fill-ups per
        // vehicle, from 200000 km to 237000 km.
        for (QDate date(2023, 3, 10); date <= QDate(2024, 3, 15); date = date.addDays(10), km += 1000) {
            // Only 2024-02-23, 2024-03-04 and 2024-03-14 pass this test. Over 1000 km each, 372
            // litres make 37,2 l/100 km against the usual 31,0.
            const bool recent = date >= QDate(2024, 2, 15);
            db->add_fuel_expense({{QStringLiteral("date"), date.toString(Qt::ISODate)},
                                  {QStringLiteral("category"), diesel},
                                  {QStringLiteral("vehicle_id"), vehicle},
                                  {QStringLiteral("amount"), 18000.0},
                                  {QStringLiteral("litres"), recent && vehicle == thirsty ? 372.0 : 310.0},
                                  {QStringLiteral("odometer"), km}},
                                 false);
        }
    }
    open_window("overview_tab");
    OverviewTab *overview = window->overview_tab();
    ASSERT_NE(overview, nullptr);
    const QVector<QPushButton *> lines = overview->fuel_lines();
    // One line for two vehicles: the one with steady consumption must not be reported.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first()->text(),
              QStringLiteral("⛽ Расход топлива выше обычного: В222ВВ77 — 37,2 л/100 км (обычно 31,0)"));
    EXPECT_TRUE(lines.first()->isVisibleTo(overview));

    lines.first()->click();
    ExpensesTab *expenses = window->expenses_tab();
    EXPECT_EQ(window->tab_widget()->currentWidget(), expenses);
    EXPECT_EQ(child<QComboBox>(*expenses, "expense_category_filter")->currentText(), diesel);
    EXPECT_EQ(expenses->vehicle_filter()->currentText(), QStringLiteral("В222ВВ77"));
    // The start date lies before the first fill-up of 2023-03-10, so the whole year that the
    // comparison rests on is listed.
    EXPECT_EQ(child<QDateEdit>(*expenses, "expense_start_date")->date(), QDate(2023, 2, 15));
    const QStringList plates = column_texts(expenses->expenses_table(), 3);
    // 38 is one vehicle's share of the 76 rows stored. The next check makes sure that none of them
    // belongs to the other vehicle.
    EXPECT_EQ(plates.size(), 38);
    EXPECT_EQ(plates.count(QStringLiteral("В222ВВ77")), plates.size());
}

} // namespace
