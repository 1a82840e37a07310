/*
 * Reads the benchmark options and finds the data folder of a size. parse compacts argv in place:
 * options it knows are taken out, the rest move to the front and are reported as errors. It goes
 * on after a bad size or argument, so one run reports them all, and the caller must check the
 * result before using the sizes.
 */
#include "bench/bench_options.h"

#include "demo/data_generator.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#ifndef TRELVIX_BENCH_DATA_ROOT
#define TRELVIX_BENCH_DATA_ROOT "bench-data"
#endif

bool BenchOptions::parse(int &argc, char **argv, BenchOptions *options, const QStringList &extra_flags,
                         QStringList *extra_values)
{
    options->data_root = QString::fromUtf8(TRELVIX_BENCH_DATA_ROOT);
    options->sizes = demo_data::size_names();
    // Kept parallel to extra_flags: the value of flag i lands at index i, and an empty string
    // means it was not given.
    if (extra_values) {
        *extra_values = QStringList();
        for (int i = 0; i < extra_flags.size(); ++i) {
            extra_values->append(QString());
        }
    }
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // Only the first '=' splits, so "--data-root=a=b" gives the value "a=b".
        const int eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        const QString value = eq < 0 ? QString() : arg.mid(eq + 1);
        // An option with no value falls through to the last branch and is reported as
        // unrecognised.
        if (name == QLatin1String("--data-root") && !value.isEmpty()) {
            options->data_root = value;
        } else if (name == QLatin1String("--sizes") && !value.isEmpty()) {
            options->sizes = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (const QString &size : options->sizes) {
                if (!demo_data::data_size(size)) {
                    std::fprintf(stderr, "unknown size: %s (sizes: %s)\n", qPrintable(size),
                                 qPrintable(demo_data::size_names().join(QLatin1Char(','))));
                    ok = false;
                }
            }
        } else if (extra_values && extra_flags.contains(name) && !value.isEmpty()) {
            (*extra_values)[extra_flags.indexOf(name)] = value;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            std::fprintf(stderr, "unrecognised argument: %s\n", argv[i]);
        }
        ok = false;
    }
    return ok;
}

QString BenchOptions::data_folder(const QString &size) const
{
    return demo_data::ensure(demo_data::size_folder(data_root, size), size);
}
