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
};
