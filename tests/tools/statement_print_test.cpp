/*
 * Presses the application's PDF buttons in real widgets, then reads the written files back and
 * looks for the expected text. Each test puts records into the store, builds the dialog or window
 * on them, saves through save_pdf_through() or the context menu, and has pdf_reading turn the
 * result into text. Covered are the pay statements, the vehicle card and the profitability report.
 * Records go in before the window is built, and the recorded prompts are cleared before a test
 * reads them by position.
 */
#include "domain/clock.h"
#include "domain/formatters.h"
#include "store/database_manager.h"
#include "tests/support/eventually.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/pdf_reading.h"
#include "tests/support/widget_driver.h"
#include "tools/profitability_window.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/salary_result_dialog.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

using widget_driver::child;

// Tests that do not pin the clock themselves expect today to be 15 March 2024: suggested file
// names end in 2024-03-15, and an inspection due on 2024-03-18 is three days away.
class StatementPrintTest : public MainWindowFixture
{
protected:
    QString out_path(const QString &name) const { return QDir(home->path()).filePath(name); }

    // Returns the new row's id by reading the highest one, which holds because nothing else
    // inserts a driver between the two statements.
    qint64 insert_driver(const QString &name)
    {
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES (?)"), {name});
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    // One helper for incomes and expenses, whose records differ here only in the name of the kind
    // field. The store method to call is passed as a member pointer.
    void add_money(void (DatabaseManager::*add)(const Record &), const QString &date, const QString &kind,
                   double amount, qint64 vehicle)
    {
        // Whatever is not add_income is treated as an expense, so a third kind of method would get
        // the "category" field.
        const QString kind_field =
            add == &DatabaseManager::add_income ? QStringLiteral("income_type") : QStringLiteral("category");
        ((*db).*add)({{QStringLiteral("date"), date},
                      {kind_field, kind},
                      {QStringLiteral("amount"), amount},
                      {QStringLiteral("vehicle_id"), vehicle}});
    }

    // Clicks the button and answers its file question with `path`.
    void save_pdf_through(QWidget &parent, const char *button, const QString &path)
    {
        // Queued before the click, because the click runs the whole save, file question included,
        // before it returns.
        prompt->answer_input(path);
        widget_driver::click(parent, button);
        // The last prompt has to be the success message; after a failed save its text is printed
        // instead. The check is not fatal, so the test goes on to the PDF.
        EXPECT_EQ(prompt->last().title, QStringLiteral("Успех")) << qPrintable(prompt->last().text);
    }
};

TEST_F(StatementPrintTest, PayStatementsCarryTheCalculatedFiguresOnAPagePerDriver)
{
    db->save_company_info({{QStringLiteral("short_name"), QStringLiteral("ООО «Ромашка»")}});
    const qint64 first = insert_driver(QStringLiteral("Андреев Пётр"));
    const qint64 second = insert_driver(QStringLiteral("Борисов Иван"));
    const qint64 kamaz = add_vehicle(QStringLiteral("А001АА77"));
    const qint64 man = add_vehicle(QStringLiteral("В002ВВ77"));
    // Open-ended since January, so it covers all of March. The second driver's assignment starts
    // on 5 March, before the income of his vehicle on the 10th.
    db->add_assignment({{QStringLiteral("driver_id"), first},
                        {QStringLiteral("vehicle_id"), kamaz},
                        {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")}});
    db->add_assignment({{QStringLiteral("driver_id"), second},
                        {QStringLiteral("vehicle_id"), man},
                        {QStringLiteral("assignment_date"), QStringLiteral("2024-03-05")}});
    // The first vehicle earns 10 000 + 2 500.50 = 12 500.50 on two dates. The second earns 20 000
    // on one date, and the rent of 7 000 on that same date must stay out of the pay.
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 10000, kamaz);
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), 2500.5,
              kamaz);
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 20000, man);
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-03-10"), QStringLiteral("Аренда ТС"), 7000, man);

    const PayStatement::Period march{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")};
    const SalaryReport report = db->calculate_all_drivers_salary(march.start, march.end);
    // Fatal, because the pages and groups below are matched to drivers by index.
    ASSERT_EQ(report.drivers.size(), 2);
    SalaryResultDialog dialog(*db, march, report, nullptr);
    const QString all = out_path(QStringLiteral("all.pdf"));
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(dialog, "pdf_statement_button", all));

    ASSERT_EQ(pdf_reading::page_count(all), 2);
    for (int page = 1; page <= 2; ++page) {
        // Pages count from 1 and follow the report's order, so page 2 belongs to drivers.at(1).
        const SalaryResult &result = report.drivers.at(page - 1);
        // Only this page's text is read, so a figure printed on the other driver's page cannot
        // satisfy the check.
        const QString text = pdf_reading::text(all, page, page);
        for (const QString &expected :
             {QStringLiteral("ООО «Ромашка»"), QStringLiteral("Расчетный лист"),
              QStringLiteral("Водитель: ") + *result.driver_name, QStringLiteral("Период: 01.03.2024 – 31.03.2024"),
              QStringLiteral("Процент: ") + PayStatement::percent_text(result.salary_percentage),
              format_currency(result.total_income), QStringLiteral("Начислено: ") + format_currency(result.salary),
              QStringLiteral("Начислил ____"), QStringLiteral("Получил ____"),
              QStringLiteral("Стр. %1 из 2").arg(page)}) {
            EXPECT_TRUE(text.contains(expected)) << page << qPrintable(expected) << "\n" << qPrintable(text);
        }
    }
    // The first driver worked two days on one vehicle; the rent is not counted.
    const QString rows = pdf_reading::text_in_rows(all);
    EXPECT_TRUE(rows.contains(QStringLiteral("А001АА77 2 12 500,50 ₽"))) << qPrintable(rows);
    EXPECT_TRUE(rows.contains(QStringLiteral("В002ВВ77 1 20 000,00 ₽"))) << qPrintable(rows);
    // 20 000 + 7 000, the sum that would appear if the rent were counted.
    EXPECT_FALSE(pdf_reading::text(all).contains(QStringLiteral("27 000")));

    // One driver's statement from the button inside that driver's group.
    const QList<QGroupBox *> groups = dialog.findChildren<QGroupBox *>(QStringLiteral("driver_group"));
    ASSERT_EQ(groups.size(), 2);
    const QString single = out_path(QStringLiteral("one.pdf"));
    // The group's button has the same object name as the dialog's own, so the widget passed as
    // parent decides whether one statement or all of them are written.
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(*groups.at(1), "pdf_statement_button", single));
    EXPECT_EQ(pdf_reading::page_count(single), 1);
    EXPECT_TRUE(pdf_reading::text(single).contains(QStringLiteral("Водитель: ") + *report.drivers.at(1).driver_name));
}

TEST_F(StatementPrintTest, VehicleCardOfEarlyJanuaryTotalsTheLastTwelveMonthsAndSaysSo)
{
    // On 10 January the card looks twelve months back, to 11 January 2024. The test below, in
    // mid-March, expects the totals of the year so far instead.
    Clock::pin(QDateTime(QDate(2025, 1, 10), QTime(9, 0)));
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    // The first inside the 12 months, the second a day before them.
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-01-11"), QStringLiteral("Наработка ТС"), 70000,
              vehicle);
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-01-10"), QStringLiteral("Наработка ТС"), 55555,
              vehicle);
    add_money(&DatabaseManager::add_income, QStringLiteral("2025-01-05"), QStringLiteral("Наработка ТС"), 20000,
              vehicle);
    add_money(&DatabaseManager::add_expense, QStringLiteral("2024-06-02"), QStringLiteral("Дизельное топливо"), 30000,
              vehicle);

    ASSERT_NO_FATAL_FAILURE(build_window());
    auto *tab = window->vehicles_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QApplication::processEvents();
    tab->vehicles_table()->selectRow(0);
    prompt->clear();
    const QString path = out_path(QStringLiteral("card.pdf"));
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(*tab, "pdf_vehicle_card_button", path));

    const QString text = pdf_reading::text_in_rows(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Итоги за последние 12 месяцев (11.01.2024 – 10.01.2025)")))
        << qPrintable(text);
    // The km figures and the readings are of the same 12 months.
    EXPECT_TRUE(text.contains(QStringLiteral("Пробег за 12 месяцев, км"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Показания одометра за 12 месяцев"))) << qPrintable(text);
    // Income, expenses and result in one row: 70 000 + 20 000 = 90 000, less 30 000 leaves 60 000.
    // With the income of 10 January 2024 the first figure would be 145 555.
    EXPECT_TRUE(text.contains(format_currency(90000.0) + QLatin1Char(' ') + format_currency(30000.0) +
                              QLatin1Char(' ') + format_currency(60000.0)))
        << qPrintable(text);
}

TEST_F(StatementPrintTest, VehicleCardListsDocumentsAndHistoryAsTheStoreHoldsThem)
{
    const qint64 driver = insert_driver(QStringLiteral("Сидоров Олег"));
    // The dates are picked around 15 March 2024 to give each document a different state: one
    // expired, one due in three days, one valid into the next year. The tachograph calibration is
    // left out to get the "not set" text.
    const qint64 vehicle =
        add_vehicle(QStringLiteral("А123ВС77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-01")},
                                                 {QStringLiteral("inspection_date"), QStringLiteral("2024-03-18")},
                                                 {QStringLiteral("platon_device_date"), QStringLiteral("2025-01-01")},
                                                 {QStringLiteral("current_mileage"), 152000},
                                                 {QStringLiteral("driver_id"), driver}});
    // Its plate must not show up on the first vehicle's card. It is also the second table row,
    // used for the context menu at the end.
    add_vehicle(QStringLiteral("Х999ХХ99"));
    // Already ended, so it belongs to the history; the current driver comes from the vehicle's own
    // driver_id.
    db->add_assignment({{QStringLiteral("driver_id"), driver},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("assignment_date"), QStringLiteral("2023-06-01")},
                        {QStringLiteral("unassignment_date"), QStringLiteral("2023-12-31")}});
    // Work and parts are printed as one cost: 3 000 + 4 500 = 7 500.
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-02-10")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("mileage"), 150000},
                         {QStringLiteral("work_type"), QStringLiteral("Замена тормозных колодок")},
                         {QStringLiteral("work_cost"), 3000.0},
                         {QStringLiteral("parts_cost"), 4500.0}});
    // The card gives the mileage of the next change, 140 000 + 15 000 = 155 000.
    db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-20")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("mileage"), 140000},
                        {QStringLiteral("next_change_km"), 15000}});
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-02-01"), QStringLiteral("Наработка ТС"), 90000,
              vehicle);
    // Dated before 1 January 2024, so it must stay out of the totals of the current year.
    add_money(&DatabaseManager::add_income, QStringLiteral("2023-12-01"), QStringLiteral("Наработка ТС"), 55555,
              vehicle);
    add_money(&DatabaseManager::add_expense, QStringLiteral("2024-02-02"), QStringLiteral("Дизельное топливо"), 30000,
              vehicle);

    ASSERT_NO_FATAL_FAILURE(build_window());
    auto *tab = window->vehicles_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QApplication::processEvents();
    // From here on shown() counts from zero: the warning becomes entry 0 and the file question
    // entry 1.
    prompt->clear();

    // Without a selected row: a warning, no file question.
    widget_driver::click(*tab, "pdf_vehicle_card_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));

    tab->vehicles_table()->selectRow(0);
    // The card is written for the selected row, so the test stops here if another vehicle is
    // listed first. Column 1 holds the plate.
    ASSERT_EQ(tab->vehicles_table()->item(0, 1)->text(), QStringLiteral("А123ВС77"));
    const QString path = out_path(QStringLiteral("card.pdf"));
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(*tab, "pdf_vehicle_card_button", path));
    // Entry 1 is the file question, whose text carries the suggested name made of the plate and
    // today's date.
    EXPECT_TRUE(prompt->shown().at(1).text.contains(QStringLiteral("Карточка_ТС_А123ВС77_2024-03-15.pdf")))
        << qPrintable(prompt->shown().at(1).text);

    const QString text = pdf_reading::text_in_rows(path);
    const QString &flat = text;
    // The insurance date is read back, so the card is compared with what the store holds and not
    // with what was typed in above.
    const OptionalRecord stored = db->get_vehicle_by_id(vehicle);
    ASSERT_TRUE(stored);
    for (const QString &expected :
         {QStringLiteral("Карточка ТС"), QStringLiteral("А123ВС77 - КАМАЗ 5490"),
          QStringLiteral("ОСАГО ") + stored->value(QStringLiteral("osago_date")).toString() + QStringLiteral(" Истёк"),
          QStringLiteral("Техосмотр 2024-03-18 Истекает через 3 дн."), QStringLiteral("Платон 2025-01-01 действует"),
          QStringLiteral("Калибровка тахографа не указан"), QStringLiteral("Текущий водитель: Сидоров Олег"),
          QStringLiteral("Сидоров Олег 2023-06-01 2023-12-31"), format_mileage(152000),
          QStringLiteral("2024-02-10 ") + format_mileage(150000) + QStringLiteral(" Замена тормозных колодок"),
          format_currency(7500.0),
          QStringLiteral("2024-01-20 ") + format_mileage(140000) + QLatin1Char(' ') + format_mileage(155000),
          QStringLiteral("Итоги 2024 года (01.01.2024 – 15.03.2024)"),
          format_currency(90000.0) + QLatin1Char(' ') + format_currency(30000.0) + QLatin1Char(' ') +
              format_currency(60000.0)}) {
        EXPECT_TRUE(flat.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    }
    EXPECT_FALSE(flat.contains(QStringLiteral("Х999ХХ99")));
    EXPECT_FALSE(flat.contains(format_currency(55555.0)));

    // The context menu of the other row writes that vehicle's card.
    QTableWidget *table = tab->vehicles_table();
    // visualItemRect() answers in the viewport's coordinates, which is why the event below is sent
    // to the viewport and not to the table.
    const QPoint second_row = table->visualItemRect(table->item(1, 1)).center();
    const QString other = out_path(QStringLiteral("other.pdf"));
    prompt->answer_input(other);
    bool chosen = false;
    // Queued before the right click is sent, because a menu that runs its own event loop keeps
    // sendEvent() from returning until it closes. The timer then fires inside that loop.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        // A failed ASSERT leaves only this lambda; chosen then stays false and the wait below ends
        // the test.
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions()) {
            if (action->text() == QStringLiteral("📄 Карточка ТС в PDF")) {
                // The menu is closed before the action is triggered, so it is not left open over
                // the save that follows.
                menu->close();
                action->trigger();
                // Set after trigger() has returned, so the wait below does not end while the
                // action is still being handled.
                chosen = true;
            }
        }
    });
    // What a right click delivers to the table.
    QContextMenuEvent right_click(QContextMenuEvent::Mouse, second_row, table->viewport()->mapToGlobal(second_row));
    QApplication::sendEvent(table->viewport(), &right_click);
    ASSERT_TRUE(eventually([&] { return chosen; }));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех"));
    EXPECT_TRUE(pdf_reading::text(other).contains(QStringLiteral("Х999ХХ99 - КАМАЗ 5490")));
}

// The year in km from the readings, a replaced odometer counting 0 km and
// marked among the readings.
TEST_F(StatementPrintTest, VehicleCardCarriesTheYearInKmAndMarksALowerReading)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    // The year before: only its last reading is listed (standing still at 95 000 into the year).
    for (const auto &[date, km] :
         {std::pair{"2023-06-01", 90000}, std::pair{"2023-12-31", 95000}, std::pair{"2024-01-10", 95000},
          std::pair{"2024-02-01", 98000}, std::pair{"2024-02-20", 1500}, std::pair{"2024-03-10", 3500}}) {
        // Written straight into the table so that each reading has its own date; the source
        // 'vehicle' is what the card prints as "ТС".
        exec_sql(
            QStringLiteral("INSERT INTO odometer_readings (vehicle_id, date, km, source) VALUES (?, ?, ?, 'vehicle')"),
            {vehicle, QLatin1String(date), km});
    }
    db->add_fuel_expense({{QStringLiteral("date"), QStringLiteral("2024-02-05")},
                          {QStringLiteral("category"), QStringLiteral("Дизельное топливо")},
                          {QStringLiteral("vehicle_id"), vehicle},
                          {QStringLiteral("amount"), 45000.0},
                          {QStringLiteral("litres"), 1500.0}},
                         false);
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-02-01"), QStringLiteral("Наработка ТС"), 90000,
              vehicle);

    ASSERT_NO_FATAL_FAILURE(build_window());
    auto *tab = window->vehicles_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QApplication::processEvents();
    prompt->clear();
    tab->vehicles_table()->selectRow(0);
    const QString path = out_path(QStringLiteral("card.pdf"));
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(*tab, "pdf_vehicle_card_button", path));

    // 3 000 km on the old odometer, 2 000 on the new one.
    const QString text = pdf_reading::text_in_rows(path);
    // All rates rest on the 5 000 km: 1 500 litres make 30.0 per 100 km, 45 000 of expenses make 9
    // per km, 90 000 of income make 18, and the difference is 9.
    for (const QString &expected :
         {QStringLiteral("Пробег с начала года, км 5 000 (показаний ниже предыдущего: 1)"),
          QStringLiteral("Литры с начала года 1 500,00"), QStringLiteral("Расход, л/100 км 30,0"),
          QStringLiteral("Расходы на 1 км ") + format_currency(9.0),
          QStringLiteral("Доход на 1 км ") + format_currency(18.0),
          QStringLiteral("Прибыль на 1 км ") + format_currency(9.0), QStringLiteral("Показания одометра"),
          QStringLiteral("2024-02-01 ") + format_mileage(98000) + QStringLiteral(" ТС"),
          QStringLiteral("2024-02-20 ") + format_mileage(1500) + QStringLiteral(" ТС ⚠ ниже предыдущего")}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    }
    // A reading is compared with the one just before it: 3 500 follows 1 500, so it has no mark
    // although it is far below 98 000.
    EXPECT_FALSE(text.contains(QStringLiteral("2024-03-10 ") + format_mileage(3500) + QStringLiteral(" ТС ⚠")));
    // The last reading before the year is listed as the starting point of the count; the one from
    // June 2023 is not needed for it.
    EXPECT_TRUE(text.contains(QStringLiteral("2023-12-31 ") + format_mileage(95000) + QStringLiteral(" ТС")));
    EXPECT_FALSE(text.contains(QStringLiteral("2023-06-01")));
}

TEST_F(StatementPrintTest, ProfitabilityReportPrintsPeriodTableWithItsRowsAndTheChart)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    add_money(&DatabaseManager::add_income, QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 50000,
              vehicle);
    add_money(&DatabaseManager::add_expense, QStringLiteral("2024-03-02"), QStringLiteral("Ремонт"), 8000, vehicle);
    // Plain SQL because add_money() sets a vehicle on each record, and this expense has to be
    // without one to fill the row of unassigned costs.
    exec_sql(QStringLiteral("INSERT INTO expenses (date, category, amount) VALUES ('2024-03-03', 'Прочее', 1500)"));
    ASSERT_NO_FATAL_FAILURE(build_window());
    window->open_profitability();
    ProfitabilityWindow *report = window->profitability_window();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report));
    report->start_date_edit()->setDate(QDate(2024, 3, 1));
    report->end_date_edit()->setDate(QDate(2024, 3, 15));
    // Cleared after the window is open and the period is set, so that the first recorded prompt is
    // the file question of the save.
    prompt->clear();

    const QString path = out_path(QStringLiteral("profit.pdf"));
    ASSERT_NO_FATAL_FAILURE(save_pdf_through(*report, "profitability_pdf_button", path));
    EXPECT_TRUE(prompt->shown().first().text.contains(QStringLiteral("Прибыльность_ТС_2024-03-15.pdf")));
    const QString text = pdf_reading::text_in_rows(path);
    // The vehicle's profit is 50 000 - 8 000 = 42 000. The expense without a vehicle lowers only
    // the total: 42 000 - 1 500 = 40 500.
    for (const QString &expected :
         {QStringLiteral("Прибыльность ТС"), QStringLiteral("Период: 01.03.2024 – 15.03.2024"),
          QStringLiteral("А123ВС77"), QStringLiteral("Без привязки к ТС"), QStringLiteral("Итого"),
          format_currency(42000.0), format_currency(40500.0)}) {
        EXPECT_TRUE(text.contains(expected)) << qPrintable(expected) << "\n" << qPrintable(text);
    }
    // The chart is the only picture in the file, so the count shows that it was printed.
    EXPECT_EQ(pdf_reading::image_count(path), 1);
    // The km and fuel in a table of their own, headed by the plate again; no readings: dashes.
    EXPECT_TRUE(text.contains(QStringLiteral("Пробег и топливо"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("А123ВС77 — — — — — —"))) << qPrintable(text);
}

} // namespace
