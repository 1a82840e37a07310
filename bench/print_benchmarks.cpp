/*
 * Times the making of two PDF files from a data set: a printed list of incomes and a set of pay
 * statements. The registering function hands the data set one closure per benchmark, and each
 * closure calls its run function with the store, the last day and the output folder. Both runs pin
 * the clock to noon of that day, read what they need once, then write the same file again on each
 * pass. A thrown error marks the benchmark as skipped and does not end the program.
 */
#include "bench/print_benchmarks.h"

#include "bench/bench_size.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "views/money/pay_statement.h"
#include "views/page_painter.h"
#include "views/print_document.h"
#include "views/record_table.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QTableWidget>

#include <exception>

namespace {

// An upper limit: data with fewer incomes gives a shorter table, and the "rows" counter shows the
// actual number.
constexpr int list_rows = 1000;
constexpr int statement_drivers = 200;

// The incomes list filled as the tab fills its table, read back as printed.
void run_table_to_pdf(benchmark::State &state, const DatabaseManager &db, const QDate &last_day, const QString &folder)
{
    Clock::pin(QDateTime(last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("list.pdf"));
    try {
        const RecordList incomes = db.get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, list_rows);
        // The table is filled before the timed loop, so the query and the filling are not part of
        // the result.
        QTableWidget table(incomes.size(), 5);
        table.setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Тип дохода"), QStringLiteral("ТС"),
                                         QStringLiteral("Сумма"), QStringLiteral("Описание")});
        for (int row = 0; row < incomes.size(); ++row) {
            const Record &income = incomes.at(row);
            record_table::set_row_items(&table, row,
                                        {income.value(QStringLiteral("date")).toString(),
                                         income.value(QStringLiteral("income_type")).toString(),
                                         income.value(QStringLiteral("license_plate")).toString()});
            table.setItem(row, 3, record_table::money_item(income.value(QStringLiteral("amount"))));
            table.setItem(row, 4, record_table::text_item(income.value(QStringLiteral("description")).toString()));
        }
        int pages = 0;
        for (auto _ : state) {
            // Reading the table back is inside the loop, so it is timed along with the layout and
            // the writing of the PDF.
            TablePrintout printout = TablePrintout::of_table(&table, {QStringLiteral("Период: все даты")});
            const PrintDocument document =
                PrintDocument::from_printout(QStringLiteral("ООО «Ромашка»"), QStringLiteral("💰 Доходы"), printout);
            PagePainter::write_pdf(document, path);
            // Holds the number of table rows in the first section, reported below as "rows".
            pages = static_cast<int>(printout.sections.first().table.rows.size());
        }
        state.counters["rows"] = pages;
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void run_pay_statements(benchmark::State &state, const DatabaseManager &db, const QDate &last_day,
                        const QString &folder)
{
    Clock::pin(QDateTime(last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("statements.pdf"));
    // A month back is clamped to the length of the shorter month: from 31 March 2024 the period
    // starts on 29 February.
    const PayStatement::Period period{last_day.addMonths(-1).toString(Qt::ISODate), last_day.toString(Qt::ISODate)};
    try {
        const SalaryReport report = db.calculate_all_drivers_salary(period.start, period.end);
        // Without drivers the remainder below would divide by zero. The benchmark is marked as
        // skipped and left before its loop starts.
        if (report.drivers.isEmpty()) {
            state.SkipWithError("no drivers");
            return;
        }
        for (auto _ : state) {
            // As many pages as a fleet of 200 drivers, the data's drivers over again.
            SalaryReport detailed;
            for (int index = 0; index < statement_drivers; ++index) {
                // Wraps round the drivers found: with 30 of them, index 45 takes entry 15 again.
                // Each repeat is calculated anew, so the timing covers 200 salary calculations as
                // well as the PDF.
                const SalaryResult &entry = report.drivers.at(index % report.drivers.size());
                SalaryResult result = db.calculate_driver_salary(entry.driver_id, period.start, period.end);
                result.driver_name = entry.driver_name;
                detailed.drivers.append(result);
            }
            PagePainter::write_pdf(PayStatement::of_all(QStringLiteral("ООО «Ромашка»"), period, detailed), path);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

void register_print_benchmarks(const BenchSize &size, const QString &folder)
{
    // The closures keep this bare pointer, so the data set's store must outlive the benchmark
    // runs. The day and the folder are captured as copies.
    const DatabaseManager *store = size.db.get();
    const QDate last_day = size.last_day;
    size.add("table_1000_rows_to_pdf",
             [store, last_day, folder](benchmark::State &state) { run_table_to_pdf(state, *store, last_day, folder); });
    size.add("pay_statements_200_drivers_to_pdf", [store, last_day, folder](benchmark::State &state) {
        run_pay_statements(state, *store, last_day, folder);
    });
}
