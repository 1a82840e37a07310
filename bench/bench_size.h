#pragma once

#include "bench/bench_options.h"
#include "store/database_manager.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QString>

#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One generated size as a benchmark runs on it: the store open on its data
// folder (or on a fresh copy of its database, for the benchmarks that write),
// and the data's last day, which is "today" while its benchmarks run.
struct BenchSize
{
    QString name;
    QString folder;
    std::unique_ptr<DatabaseManager> db;
    QDate last_day;

    BenchSize() = default;
    virtual ~BenchSize() = default;
    BenchSize(const BenchSize &) = delete;
    BenchSize &operator=(const BenchSize &) = delete;

    // Opens the size `size_name` of `options`: on its data folder, generated on
    // first use, or, when `copy_root` is given, on a fresh copy of its database
    // in copy_root/<size>. Throws on failure.
    void open(const BenchOptions &options, const QString &size_name, const QString &copy_root = QString());

    // Registers `body` as "<benchmark>/<size>", in milliseconds, with the
    // clock pinned to the data's last day; an exception skips the benchmark
    // with its message.
    benchmark::internal::Benchmark *add(const std::string &benchmark,
                                        std::function<void(benchmark::State &)> body) const;
};

// Opens every size of `options` in turn into `sizes` and calls `set_up` on
// each (to build what its benchmarks need and register them). A failure is
// reported on stderr as "<program>: <what>"; false then.
template <typename Size>
bool set_up_sizes(const char *program, const BenchOptions &options, std::vector<std::unique_ptr<Size>> &sizes,
                  const std::function<void(Size &)> &set_up, const QString &copy_root = QString())
{
    try {
        for (const QString &name : options.sizes) {
            auto size = std::make_unique<Size>();
            size->open(options, name, copy_root);
            set_up(*size);
            sizes.push_back(std::move(size));
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s: %s\n", program, error.what());
        return false;
    }
    return true;
}
