// Printing on the "large" data: a 1 000-row list to PDF as "Экспорт в PDF…"
// writes it, and the pay statements of 200 drivers, a page each, as the
// salary window's "📄 PDF" writes them (the drivers' incomes read too).

#include "bench/bench_options.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "views/money/pay_statement.h"
#include "views/page_painter.h"
#include "views/print_document.h"
#include "views/record_table.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr int list_rows = 1000;
constexpr int statement_drivers = 200;

// One data size: its open database and the last day of its data. main owns these for the whole
// run, because the registered benchmarks hold plain pointers to them.
struct SizeContext
{
    QString size;
    std::unique_ptr<DatabaseManager> db;
    QDate last_day;
};

// The incomes list filled as the tab fills its table, read back as printed.
void run_table_to_pdf(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    // The pin is shared by the whole process, and the benchmarks run after every size has been
    // registered, so each one sets the day of its own data again before it starts.
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("list.pdf"));
    try {
        // Read once, outside the timed loop. The table is sized from what came back and not from
        // list_rows, so data with fewer incomes gives a shorter table without empty rows.
        const RecordList incomes = c.db->get_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt, list_rows);
        QTableWidget table(incomes.size(), 5);
        table.setHorizontalHeaderLabels({QStringLiteral("Дата"), QStringLiteral("Тип дохода"), QStringLiteral("ТС"),
                                         QStringLiteral("Сумма"), QStringLiteral("Описание")});
        for (int row = 0; row < incomes.size(); ++row) {
            const Record &income = incomes.at(row);
            // Takes the three plain texts of the row; the amount and the description are set
            // separately in columns 3 and 4.
            record_table::set_row_items(&table, row,
                                        {income.value(QStringLiteral("date")).toString(),
                                         income.value(QStringLiteral("income_type")).toString(),
                                         income.value(QStringLiteral("license_plate")).toString()});
            table.setItem(row, 3, record_table::money_item(income.value(QStringLiteral("amount"))));
            table.setItem(row, 4, record_table::text_item(income.value(QStringLiteral("description")).toString()));
        }
        int pages = 0;
        // Timed here: reading the widget back into a printout, building the document and writing
        // the PDF. Filling the table is left out. Each pass writes to the same path, so the size
        // read after the loop is that of the last file.
        for (auto _ : state) {
            TablePrintout printout = TablePrintout::of_table(&table, {QStringLiteral("Период: все даты")});
            const PrintDocument document =
                PrintDocument::from_printout(QStringLiteral("ООО «Ромашка»"), QStringLiteral("💰 Доходы"), printout);
            PagePainter::write_pdf(document, path);
            // The number of rows in the printout's first section, reported below as "rows"; it is
            // not a count of pages.
            pages = static_cast<int>(printout.sections.first().table.rows.size());
        }
        state.counters["rows"] = pages;
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void run_pay_statements(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("statements.pdf"));
    // One month back by the calendar, with the day cut to the length of the shorter month: a last
    // day of 2023-03-31 gives a start of 2023-02-28.
    const PayStatement::Period period{c.last_day.addMonths(-1).toString(Qt::ISODate),
                                      c.last_day.toString(Qt::ISODate)};
    try {
        // The summary over all drivers is worked out once, untimed, and only supplies the ids and
        // names for the loop.
        const SalaryReport report = c.db->calculate_all_drivers_salary(period.start, period.end);
        // Has to come before the loop, which takes an index modulo the number of drivers and would
        // otherwise divide by zero.
        if (report.drivers.isEmpty()) {
            state.SkipWithError("no drivers");
            return;
        }
        for (auto _ : state) {
            // As many pages as a fleet of 200 drivers, the data's drivers over again.
            SalaryReport detailed;
            for (int index = 0; index < statement_drivers; ++index) {
                // Wraps round the list: with 30 drivers, index 30 is the first driver again and
                // index 199 is entry 19. The salary is calculated afresh for each index, so
                // repeated drivers cost their reads again.
                const SalaryResult &entry = report.drivers.at(index % report.drivers.size());
                SalaryResult result = c.db->calculate_driver_salary(entry.driver_id, period.start, period.end);
                // The name comes from the summary entry, so the statement carries the same name as
                // the report.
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

// Works in two phases: first a database is opened and two benchmarks are registered for each size,
// then all of them run together. An exception in the first phase ends the program before anything
// is measured.
int main(int argc, char **argv)
{
    // Comes first because it takes the benchmark library's own flags out of argv, leaving the rest
    // for BenchOptions.
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    if (!BenchOptions::parse(argc, argv, &options)) {
        return 2;
    }
    // Qt is shown the program name alone. QApplication keeps a reference to this variable, so it
    // must live as long as app does.
    int app_argc = 1;
    // A full QApplication and not a QCoreApplication, since the list benchmark creates a
    // QTableWidget.
    QApplication app(app_argc, argv);
    QTemporaryDir out;
    if (!out.isValid()) {
        std::fprintf(stderr, "print_bench: no temporary folder\n");
        return 1;
    }

    // Held by pointer so that a context keeps its address when the vector grows; the lambdas below
    // have captured that address.
    std::vector<std::unique_ptr<SizeContext>> contexts;
    try {
        for (const QString &size : options.sizes) {
            auto context = std::make_unique<SizeContext>();
            context->size = size;
            const QString folder = options.data_folder(size);
            // Opened on the data folder itself, not on a copy, so a benchmark added here should
            // only read; the PDFs go to the temporary folder.
            context->db = std::make_unique<DatabaseManager>(folder);
            context->last_day = BenchOptions::last_day(folder);
            const SizeContext *c = context.get();
            const QString target = out.filePath(size);
            QDir().mkpath(target);
            const std::string suffix = "/" + size.toStdString();
            // c is captured as a pointer, target by value because it is local to this turn of the
            // loop. The suffix, such as "/large", keeps the names of different sizes apart.
            benchmark::RegisterBenchmark(("table_1000_rows_to_pdf" + suffix).c_str(),
                                         [c, target](benchmark::State &state) { run_table_to_pdf(state, *c, target); })
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("pay_statements_200_drivers_to_pdf" + suffix).c_str(),
                                         [c, target](benchmark::State &state) { run_pay_statements(state, *c, target); })
                ->Unit(benchmark::kMillisecond);
            contexts.push_back(std::move(context));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "print_bench: %s\n", error.what());
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The registered lambdas point into these contexts, so no benchmark may run after this.
    contexts.clear();
    return 0;
}
