#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The options every benchmark program takes besides Google Benchmark's own:
//   --data-root=DIR       where the generated data folders are (one per size)
//   --sizes=typical,large which sizes to run
struct BenchOptions
{
    QString data_root;
    QStringList sizes;

    // Takes its options out of argv (after benchmark::Initialize has taken
    // Google Benchmark's); anything else left over is an error, reported on
    // stderr, and the result is then empty.
    static bool parse(int &argc, char **argv, BenchOptions *options, const QStringList &extra_flags = {},
                      QStringList *extra_values = nullptr);

    // The data folder of `size`, generated on first use.
    QString data_folder(const QString &size) const;

    // The last day the data of `folder` covers. The benchmarks pin the clock
    // to it, so "this month" and "the coming week" hold the same rows however
    // long ago the data was generated.
    static QDate last_day(const QString &folder);

    // Copies the database of the data folder `from` into the folder `to`,
    // made if missing: the benchmarks that write work on such a copy. Throws
    // std::runtime_error on failure.
    static void copy_database(const QString &from, const QString &to);
};
