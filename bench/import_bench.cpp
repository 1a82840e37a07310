// The CSV import on each generated size: 100 000 incomes read, checked and
// stored in one transaction (the target: 3 s on "large"), the same import
// cancelled half-way (nothing stored), and what the window reads before it
// appears over a 100 MB file (the target: 1 s): the guesses, the first rows,
// the records they are checked against.

#include "bench/bench_options.h"
#include "bench/bench_size.h"
#include "domain/formatters.h"
#include "store/database_manager.h"
#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_detector.h"
#include "tools/import_dialog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

constexpr int import_rows = 100000;
constexpr qint64 preview_file_bytes = 100LL * 1024 * 1024;

// Its store is open on a copy of the generated data: imports change it.
struct SizeContext : BenchSize
{
    QString incomes_csv;
    QString big_csv;
};

// Incomes as a Russian spreadsheet writes them, on the vehicles of the data,
// none of them equal to a stored one (the amounts have kopecks the data lacks).
void write_incomes(const QString &path, const DatabaseManager &db, qint64 rows)
{
    QStringList plates;
    for (const Record &vehicle : db.get_all_vehicles()) {
        plates.append(vehicle.value(QStringLiteral("license_plate")).toString());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the CSV file");
    }
    file.write(QStringLiteral("Дата;Тип дохода;ТС;Сумма;Описание\r\n").toUtf8());
    const QDate first(2015, 1, 1);
    QByteArray chunk;
    for (qint64 row = 0; row < rows; ++row) {
        chunk += QStringLiteral("%1;Наработка ТС;%2;%3 %4,%5;Рейс %6\r\n")
                     .arg(format_date(first.addDays(row % 3650)))
                     .arg(plates.isEmpty() ? QString() : plates.at(static_cast<int>(row % plates.size())))
                     .arg(10 + row % 90)
                     .arg(row % 1000, 3, 10, QLatin1Char('0'))
                     .arg(row % 99 + 1, 2, 10, QLatin1Char('0'))
                     .arg(row)
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    file.write(chunk);
}

// What "Импортировать" does before it stores: the guesses, the registers, the file read and checked.
std::optional<ImportCheck> checked_file(const SizeContext &c)
{
    const ImportSettings settings = ImportDetector::detect(c.incomes_csv);
    return ImportChecker::check_file(c.incomes_csv, settings, ImportContext::load(*c.db, settings.kind));
}

void run_import(benchmark::State &state, const SizeContext &c)
{
    try {
        for (auto _ : state) {
            QElapsedTimer phase;
            phase.start();
            const ImportSettings settings = ImportDetector::detect(c.incomes_csv);
            const ImportContext context = ImportContext::load(*c.db, settings.kind);
            const qint64 open_ms = phase.restart();
            const std::optional<ImportCheck> check = ImportChecker::check_file(c.incomes_csv, settings, context);
            const qint64 check_ms = phase.restart();
            const std::optional<int> stored = c.db->import_records(check->batch);
            const qint64 store_ms = phase.restart();
            state.PauseTiming();
            state.counters["open_ms"] = static_cast<double>(open_ms);
            state.counters["check_ms"] = static_cast<double>(check_ms);
            state.counters["store_ms"] = static_cast<double>(store_ms);
            state.counters["stored"] = stored.value_or(0);
            state.counters["errors"] = check->error_rows;
            c.db->undo_last_import();
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// open_ms: the guesses and the registers read; check_ms: the file read and
// checked against the stored records of its months; store_ms: the transaction.

// The cancel is asked half-way through the storing: the time until the
// rollback is done, and nothing is left.
void run_cancelled_import(benchmark::State &state, const SizeContext &c)
{
    try {
        for (auto _ : state) {
            const std::optional<ImportCheck> check = checked_file(c);
            const std::optional<int> stored =
                c.db->import_records(check->batch, [](int done, int total) { return done < total / 2; });
            state.PauseTiming();
            state.counters["stored"] = stored.value_or(0);
            state.counters["left"] = c.db->count_last_import();
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The stored incomes of every month read for the duplicate check: the part
// of the import's check that grows with the register.
void run_stored_keys(benchmark::State &state, const SizeContext &c)
{
    try {
        for (auto _ : state) {
            ImportContext context = ImportContext::load(*c.db, ImportKind::incomes);
            for (QDate month(2014, 1, 1); month.year() < 2028; month = month.addMonths(1)) {
                benchmark::DoNotOptimize(context.is_stored(QString(), month.toString(Qt::ISODate)));
            }
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// What the window reads before it is shown: the guesses, the first rows
// with the records to check them against, the preview's check.
void run_preview(benchmark::State &state, const SizeContext &c)
{
    try {
        for (auto _ : state) {
            const ImportSettings settings = ImportDetector::detect(c.big_csv);
            const QVector<CsvRow> head =
                CsvReader(c.big_csv, settings.format)
                    .read_first(settings.header_row + ImportDialog::preview_rows + ImportDetector::head_records);
            ImportChecker checker(settings, ImportContext::load(*c.db, settings.kind));
            for (const CsvRow &row : head) {
                if (row.number > settings.header_row) {
                    benchmark::DoNotOptimize(checker.check(row));
                }
            }
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(c.big_csv).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    if (!BenchOptions::parse(argc, argv, &options)) {
        return 2;
    }
    int app_argc = 1;
    QCoreApplication app(app_argc, argv);
    QTemporaryDir out;
    if (!out.isValid()) {
        std::fprintf(stderr, "import_bench: no temporary folder\n");
        return 1;
    }

    using Run = void (*)(benchmark::State &, const SizeContext &);
    const std::vector<std::pair<const char *, Run>> runs = {
        {"import_100k_incomes", run_import},
        {"import_cancelled_half_way", run_cancelled_import},
        {"import_stored_keys", run_stored_keys},
        {"import_preview_100mb", run_preview},
    };
    std::vector<std::unique_ptr<SizeContext>> contexts;
    const bool set_up = set_up_sizes<SizeContext>(
        "import_bench", options, contexts,
        [&runs](SizeContext &c) {
            c.incomes_csv = QDir(c.folder).filePath(QStringLiteral("incomes.csv"));
            write_incomes(c.incomes_csv, *c.db, import_rows);
            // About 60 bytes a row.
            c.big_csv = QDir(c.folder).filePath(QStringLiteral("big.csv"));
            write_incomes(c.big_csv, *c.db, preview_file_bytes / 60);
            for (const auto &[name, run] : runs) {
                c.add(name, [&c, run = run](benchmark::State &state) { run(state, c); });
            }
        },
        out.path());
    if (!set_up) {
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    return 0;
}
