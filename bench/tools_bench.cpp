// The export to Excel and the backup on each generated size: the whole work
// behind the two menu items, without their dialogs.

#include "bench/bench_options.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tools/database_backup.h"
#include "tools/excel_exporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace {

struct SizeContext
{
    QString size;
    std::unique_ptr<DatabaseManager> db;
    QDate last_day;
};

void run_export(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    const QString path = QDir(folder).filePath(QStringLiteral("export.xlsx"));
    try {
        for (auto _ : state) {
            ExcelExporter(*c.db).export_to(path);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

void run_backup(benchmark::State &state, const SizeContext &c, const QString &folder)
{
    Clock::pin(QDateTime(c.last_day, QTime(12, 0)));
    try {
        for (auto _ : state) {
            DatabaseBackup::create(c.db->db_path(), folder);
        }
        state.counters["bytes"] = static_cast<double>(QFileInfo(c.db->db_path()).size());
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
        std::fprintf(stderr, "tools_bench: no temporary folder\n");
        return 1;
    }

    std::vector<std::unique_ptr<SizeContext>> contexts;
    try {
        for (const QString &size : options.sizes) {
            auto context = std::make_unique<SizeContext>();
            context->size = size;
            const QString folder = options.data_folder(size);
            context->db = std::make_unique<DatabaseManager>(folder);
            context->last_day = BenchOptions::last_day(folder);
            const SizeContext *c = context.get();
            const QString target = out.filePath(size);
            QDir().mkpath(target);
            const std::string suffix = "/" + size.toStdString();
            benchmark::RegisterBenchmark(("export_to_excel" + suffix).c_str(), [c, target](benchmark::State &state) {
                run_export(state, *c, target);
            })->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("create_backup" + suffix).c_str(), [c, target](benchmark::State &state) {
                run_backup(state, *c, target);
            })->Unit(benchmark::kMillisecond);
            contexts.push_back(std::move(context));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "tools_bench: %s\n", error.what());
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    contexts.clear();
    return 0;
}
