/*
 * Prepares one generated data size and registers benchmarks on it. open() has to run before add(),
 * which takes the size's name and last day as they stand at registration.
 */
#include "bench/bench_size.h"

#include "demo/data_generator.h"
#include "domain/clock.h"

#include <QDateTime>
#include <QDir>

#include <utility>

void BenchSize::open(const BenchOptions &options, const QString &size_name, const QString &copy_root)
{
    name = size_name;
    const QString generated = options.data_folder(size_name);
    if (copy_root.isEmpty()) {
        folder = generated;
    } else {
        folder = QDir(copy_root).filePath(size_name);
        // A copy left from an earlier run goes first, so the benchmarks that write start from the
        // generated data.
        QDir(folder).removeRecursively();
        demo_data::copy_database(generated, folder);
    }
    db = std::make_unique<DatabaseManager>(folder);
    last_day = demo_data::last_day(folder);
}

benchmark::internal::Benchmark *BenchSize::add(const std::string &benchmark,
                                               std::function<void(benchmark::State &)> body) const
{
    const std::string full_name = benchmark + "/" + name.toStdString();
    const QDate day = last_day;
    return benchmark::RegisterBenchmark(full_name.c_str(),
                                        [body = std::move(body), day](benchmark::State &state) {
                                            // Pinned inside the body at each call, since a
                                            // benchmark of another size may have pinned its own
                                            // day in between.
                                            Clock::pin(QDateTime(day, QTime(12, 0)));
                                            try {
                                                body(state);
                                            } catch (const std::exception &error) {
                                                state.SkipWithError(error.what());
                                            }
                                        })
        ->Unit(benchmark::kMillisecond);
}
