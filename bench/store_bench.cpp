// The store's reads behind the overview, every data tab, the salary report
// and the profitability window, and one write, on each generated size. Every
// call opens its own
// connection, exactly as the program does; nothing is warmed beyond what the
// operating system's file cache keeps between calls.

#include "bench/bench_options.h"
#include "bench/bench_server.h"
#include "bench/bench_size.h"
#include "demo/data_generator.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/server_address.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The value handed to the reads that take a kind, so that no kind is filtered out. It is shared by
// the incomes, expenses, infrastructure and maintenance calls below.
const QString all = QStringLiteral("Все");

// One data size with what this benchmark adds to it: a second database for writing and the two
// ends of the default period. register_reads() stores references to both databases in the
// registered closures, so a context has to stay alive until the benchmarks have run.
struct SizeContext : BenchSize
{
    // add_income writes: into a copy, so the cached data stays as generated.
    QString scratch_folder;
    // Separate from `db`, so the rows inserted by add_income don't change what the reads find. It
    // must be set before register_reads(), which dereferences it even though only the last
    // benchmark uses it.
    std::unique_ptr<DatabaseManager> scratch;
    // The overview's and the incomes tab's default period: the month to the
    // data's last day, which is "today".
    QString month_start;
    // ISO text, like `month_start`: the closures take their own copies, so changing either after
    // registration has no effect on the benchmarks.
    QString today;
};

// Reports the size of the result left by the last iteration. It is called after the timing loop,
// so the counting isn't part of the measured time; anything with a size() will do.
template <typename Result> void record_rows(benchmark::State &state, const Result &result)
{
    state.counters["rows"] = static_cast<double>(result.size());
}

// Only registers the benchmarks; the reads happen later, in RunSpecifiedBenchmarks(). The closures
// hold the databases by reference and the dates by value, so `db`, `scratch`, `month_start`,
// `today` and `last_day` all have to be filled in before this call.
void register_reads(SizeContext &c)
{
    DatabaseManager &db = *c.db;
    // Wrapped once for both uses: calls with an optional period take it as it is, those that need
    // plain text get it through `*start` and `*end`.
    const OptionalText start = c.month_start;
    const OptionalText end = c.today;

    c.add("get_dashboard_stats_month", [&db, start, end](benchmark::State &state) {
        for (auto _ : state) {
            benchmark::DoNotOptimize(db.get_dashboard_stats(*start, *end));
        }
    });
    c.add("get_upcoming_events_7", [&db](benchmark::State &state) {
        // Declared outside the loop so that the last result is still there to be counted.
        // Replacing the previous result therefore happens inside the timed loop, here and in the
        // reads below.
        QVector<UpcomingEvent> events;
        for (auto _ : state) {
            events = db.get_upcoming_events(7);
            benchmark::DoNotOptimize(events);
        }
        record_rows(state, events);
    });
    c.add("get_recent_operations_15", [&db](benchmark::State &state) {
        QVector<RecentOperation> operations;
        for (auto _ : state) {
            operations = db.get_recent_operations(15);
            benchmark::DoNotOptimize(operations);
        }
        record_rows(state, operations);
    });
    c.add("get_incomes_month_100", [&db, start, end](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_incomes(start, end, std::nullopt, all, 100);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_expenses_month_100", [&db, start, end](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_expenses(start, end, std::nullopt, all, 100);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_taxes_month_100", [&db, start, end](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_taxes(start, end, 100);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_all_vehicles", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_all_vehicles();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_all_drivers", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_all_drivers();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_assignments", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_assignments();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_equipment", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_equipment();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_incomes_summary_month", [&db, start, end](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_incomes_summary(start, end);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_incomes_summary_all", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            // No dates are passed, so this measures the summary without the period limit of the
            // benchmark above.
            rows = db.get_incomes_summary();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    // The infrastructure tab's call: its period, every kind, the default limit.
    c.add("get_infrastructure_expenses_month", [&db, start, end](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_infrastructure_expenses(start, end, all);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    // No period at all: the default limit is what bounds the result.
    c.add("get_infrastructure_expenses_all", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_infrastructure_expenses();
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_maintenance_100", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_maintenance(std::nullopt, all, 100);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("get_oil_changes_100", [&db](benchmark::State &state) {
        RecordList rows;
        for (auto _ : state) {
            rows = db.get_oil_changes(std::nullopt, 100);
            benchmark::DoNotOptimize(rows);
        }
        record_rows(state, rows);
    });
    c.add("calculate_all_drivers_salary_month", [&db, start, end](benchmark::State &state) {
        SalaryReport report;
        for (auto _ : state) {
            report = db.calculate_all_drivers_salary(*start, *end);
            benchmark::DoNotOptimize(report);
        }
        // The report is a structure, not a list, so its drivers are what is counted.
        record_rows(state, report.drivers);
    });

    // The profitability window on "Последние 12 месяцев": the table's figures
    // and the chart's months, the two reads of one refresh.
    const QString year_start = QDate(c.last_day.year(), c.last_day.month(), 1).addMonths(-11).toString(Qt::ISODate);
    c.add("vehicle_profitability_12_months", [&db, year_start, end](benchmark::State &state) {
        ProfitabilityReport report;
        MonthlyProfitability monthly;
        for (auto _ : state) {
            // The same range is given twice. Both parts are then moved out, which keeps a copy of
            // the report out of the timing.
            ProfitabilityFigures figures = db.get_profitability(year_start, *end, year_start, *end);
            report = std::move(figures.report);
            monthly = std::move(figures.monthly);
            benchmark::DoNotOptimize(report);
            benchmark::DoNotOptimize(monthly);
        }
        record_rows(state, report.vehicles);
    });

    // The start-up's check of every vehicle's fuel against its usual figure.
    c.add("fuel_anomalies", [&db](benchmark::State &state) {
        QVector<FuelAnomaly> found;
        for (auto _ : state) {
            found = db.get_fuel_anomalies();
            benchmark::DoNotOptimize(found);
        }
        state.counters["vehicles"] = found.size();
    });

    // The record is built once, before the loop, so only the insert is timed. Each iteration adds
    // another income, and the scratch database keeps growing while this runs.
    DatabaseManager &scratch = *c.scratch;
    c.add("add_income", [&scratch](benchmark::State &state) {
        Record income;
        income.insert(QStringLiteral("date"), Clock::today_text());
        income.insert(QStringLiteral("income_type"), QStringLiteral("Наработка ТС"));
        income.insert(QStringLiteral("amount"), 45000.0);
        income.insert(QStringLiteral("description"), QStringLiteral("Рейс Москва — Тверь, продукты"));
        income.insert(QStringLiteral("vehicle_id"), 1LL);
        for (auto _ : state) {
            scratch.add_income(income);
        }
    });
}

// A fresh copy of the size's database for the writing benchmark.
QString make_scratch(const BenchOptions &options, const QString &size, const QString &source_folder)
{
    // A sibling of the generated folders under the data root: the size "huge" gets "huge-scratch".
    const QString folder = QDir(options.data_root).filePath(size + QStringLiteral("-scratch"));
    // A run that ended early leaves its scratch folder behind, with the incomes it added; removing
    // it first makes each run start from the same data.
    QDir(folder).removeRecursively();
    demo_data::copy_database(source_folder, folder);
    return folder;
}

} // namespace

int main(int argc, char **argv)
{
    // Takes Google Benchmark's own flags out of argv, so the parser below sees only what remains.
    benchmark::Initialize(&argc, argv);
    BenchOptions options;
    if (!BenchOptions::parse(argc, argv, &options)) {
        return 2;
    }

    // Held by pointer, so a context keeps its address when the vector grows.
    std::vector<std::unique_ptr<SizeContext>> contexts;
    // The order inside matters: the scratch copy must exist before it is opened, and the scratch
    // database and both dates must be set before register_reads() uses them.
    const bool set_up = set_up_sizes<SizeContext>("store_bench", options, contexts, [&options](SizeContext &c) {
        c.scratch_folder = make_scratch(options, c.name, c.folder);
        c.scratch = std::make_unique<DatabaseManager>(c.scratch_folder);
        // A month back on the calendar, clamped where the day doesn't exist: 2024-03-31 gives
        // 2024-02-29.
        c.month_start = c.last_day.addMonths(-1).toString(Qt::ISODate);
        c.today = c.last_day.toString(Qt::ISODate);
        register_reads(c);
    });
    if (!set_up) {
        return 1;
    }
    // The same reads and write on a PostgreSQL server, when one is named: "<size>-postgresql".
    const QString server_uri = qEnvironmentVariable("TRELVIX_BENCH_SERVER");
    std::vector<std::unique_ptr<SizeContext>> server_contexts;
    if (!server_uri.isEmpty()) {
        try {
            for (const auto &context : contexts) {
                // Takes the dates of the local context, so both variants of a benchmark ask for
                // the same periods. `scratch_folder` stays empty here, as there is no local copy
                // to delete.
                auto server = std::make_unique<SizeContext>();
                server->name = context->name + QStringLiteral("-postgresql");
                server->folder = context->folder;
                server->last_day = context->last_day;
                server->month_start = context->month_start;
                server->today = context->today;
                const QString folder = QDir(options.data_root).filePath(server->name);
                // TRELVIX_BENCH_SERVER: a libpq URI of the server's "postgres" database, as a role that may
                // create databases.
                const ServerAddress admin = ServerAddress::from_uri(server_uri);
                server->db = bench_server::moved_to_server(
                    "store_bench", admin, QStringLiteral("trelvix_bench_") + context->name, *context->db, folder);
                // Filled from the same source as `db` but under another database name, so on the
                // server too the inserts stay away from the reads.
                server->scratch = bench_server::moved_to_server(
                    "store_bench", admin, QStringLiteral("trelvix_bench_scratch_") + context->name, *context->db,
                    folder);
                register_reads(*server);
                // Moving the pointer leaves the context and its databases where they are, so the
                // references just registered remain valid.
                server_contexts.push_back(std::move(server));
            }
        } catch (const std::exception &error) {
            // A failure for one size ends the program before any benchmark has run, the local ones
            // included.
            std::fprintf(stderr, "store_bench: the server: %s\n", error.what());
            return 1;
        }
    }

    benchmark::AddCustomContext("data_root", options.data_root.toStdString());
    // Runs the closures registered above; both vectors of contexts must still be intact here.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto &context : contexts) {
        // The database object goes before its folder is deleted. This has to follow the run,
        // because add_income refers to that object.
        context->scratch.reset();
        QDir(context->scratch_folder).removeRecursively();
    }
    return 0;
}
