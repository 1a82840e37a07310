// The CSV import on each generated size: 100 000 incomes read, checked and
// stored in one transaction (the target: 3 s on "large"), beside the same
// rows put in by the sqlite3 tool's ".import" (its yardstick), the same import
// cancelled half-way (nothing stored), and what the window reads before it
// appears over a 100 MB file (the target: 1 s): the guesses, the first rows,
// the records they are checked against; and the whole 100 MB file read.

#include "bench/bench_options.h"
#include "bench/bench_size.h"
#include "domain/formatters.h"
#include "store/database_manager.h"
#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_detector.h"
#include "tools/core/import_run.h"
#include "tools/import_dialog.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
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

// The same incomes as the sqlite3 tool's own CSV reads them: ISO dates, the
// vehicle's id, a decimal point; no header row of titles to guess.
void write_plain_incomes(const QString &path, const DatabaseManager &db, qint64 rows)
{
    QVector<qint64> vehicles;
    for (const Record &vehicle : db.get_all_vehicles()) {
        vehicles.append(vehicle.value(QStringLiteral("id")).toLongLong());
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the CSV file");
    }
    file.write("date,income_type,vehicle_id,amount,description\n");
    const QDate first(2015, 1, 1);
    QByteArray chunk;
    for (qint64 row = 0; row < rows; ++row) {
        chunk += QStringLiteral("%1,Наработка ТС,%2,%3%4.%5,Рейс %6\n")
                     .arg(first.addDays(row % 3650).toString(Qt::ISODate))
                     .arg(vehicles.isEmpty() ? QString()
                                             : QString::number(vehicles.at(static_cast<int>(row % vehicles.size()))))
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

// Runs the sqlite3 tool on `database` with `script` on its input; throws on
// a failure.
void run_sqlite3(const QString &database, const QByteArray &script)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), database});
    if (!tool.waitForStarted()) {
        throw std::runtime_error("cannot start sqlite3");
    }
    tool.write(script);
    tool.closeWriteChannel();
    tool.waitForFinished(-1);
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        throw std::runtime_error("sqlite3: " + tool.readAllStandardError().toStdString());
    }
}

// The yardstick of the import: the same rows put into the incomes by
// sqlite3's ".import", with their rows of the import journal, in one
// transaction; taken back between runs.
void run_sqlite_import(benchmark::State &state, const SizeContext &c)
{
    const QString csv = QDir(c.folder).filePath(QStringLiteral("incomes_plain.csv"));
    const QByteArray stamp = "'2026-12-21 10:00:00'";
    const QByteArray script =
        "BEGIN;\n"
        "CREATE TEMP TABLE imported (date TEXT, income_type TEXT, vehicle_id INTEGER, amount REAL, description TEXT);\n"
        ".import --csv --skip 1 --schema temp '" +
        csv.toUtf8() +
        "' imported\n"
        "CREATE TEMP TABLE before AS SELECT COALESCE(MAX(id), 0) AS id FROM incomes;\n"
        "INSERT INTO incomes (date, income_type, vehicle_id, amount, description, created_at, updated_at) "
        "SELECT date, income_type, vehicle_id, amount, description, " +
        stamp + ", " + stamp +
        " FROM temp.imported;\n"
        "INSERT INTO import_journal (import_id, table_name, record_id, file_name, imported_at) "
        "SELECT 999999, 'incomes', id, 'incomes_plain.csv', " +
        stamp +
        " FROM incomes WHERE id > (SELECT id FROM temp.before);\n"
        "COMMIT;\n";
    const QByteArray undo =
        "BEGIN;\n"
        "DELETE FROM incomes WHERE id IN (SELECT record_id FROM import_journal WHERE import_id = 999999);\n"
        "DELETE FROM import_journal WHERE import_id = 999999;\n"
        "COMMIT;\n";
    try {
        write_plain_incomes(csv, *c.db, import_rows);
        const QString database = c.db->db_path();
        for (auto _ : state) {
            run_sqlite3(database, script);
            state.PauseTiming();
            run_sqlite3(database, undo);
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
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
            const qint64 open_ms = phase.restart();
            // The window's own run: the registers read, the file checked, then streamed in.
            qint64 check_ms = -1;
            const ImportRun::Outcome outcome =
                ImportRun::run(*c.db, c.incomes_csv, settings, CsvReader::stamp_of(c.incomes_csv), [&](int value) {
                    if (value >= 500 && check_ms < 0) {
                        check_ms = phase.restart();
                    }
                    return true;
                });
            const qint64 store_ms = phase.restart();
            state.PauseTiming();
            if (outcome.result != ImportRun::Outcome::Result::stored) {
                state.SkipWithError(outcome.failure.isEmpty() ? "nothing stored"
                                                              : outcome.failure.toStdString().c_str());
                break;
            }
            state.counters["open_ms"] = static_cast<double>(open_ms);
            state.counters["check_ms"] = static_cast<double>(check_ms);
            state.counters["store_ms"] = static_cast<double>(store_ms);
            state.counters["stored"] = outcome.stored;
            state.counters["errors"] = outcome.check->error_rows;
            c.db->undo_last_import();
            state.ResumeTiming();
        }
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// open_ms: the guesses; check_ms: the registers read and the file checked
// against the stored records of its dates; store_ms: the file read again
// and streamed into the one transaction.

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

// The stored incomes of the file's dates read for the duplicate check (the
// ten years of days the file names): the part of the check that grows with
// the register.
void run_stored_keys(benchmark::State &state, const SizeContext &c)
{
    try {
        QStringList dates;
        for (QDate day(2015, 1, 1); dates.size() < 3650; day = day.addDays(1)) {
            dates.append(day.toString(Qt::ISODate));
        }
        for (auto _ : state) {
            ImportContext context = ImportContext::load(*c.db, ImportKind::incomes);
            context.read_dates(dates);
            benchmark::DoNotOptimize(context.is_stored(QString(), dates.first()));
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
            QVector<CsvRow> shown;
            for (const CsvRow &row : head) {
                if (row.number > settings.header_row && shown.size() < ImportDialog::preview_rows) {
                    shown.append(row);
                }
            }
            benchmark::DoNotOptimize(checker.check_rows(shown));
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(c.big_csv).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The whole 100 MB file read record by record, as the check and the storing
// read it: the reader's own speed, without the checks.
void run_read(benchmark::State &state, const SizeContext &c)
{
    try {
        const CsvFormat format = CsvReader::detect(c.big_csv);
        const qint64 bytes = QFileInfo(c.big_csv).size();
        for (auto _ : state) {
            qint64 fields = 0;
            CsvReader(c.big_csv, format).read([&fields](CsvRow &&row) {
                fields += row.fields.size();
                return true;
            });
            benchmark::DoNotOptimize(fields);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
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
        {"sqlite_import_100k_incomes", run_sqlite_import},
        {"import_cancelled_half_way", run_cancelled_import},
        {"import_stored_keys", run_stored_keys},
        {"import_preview_100mb", run_preview},
        {"import_read_100mb", run_read},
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
