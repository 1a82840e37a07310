// Writes a fleet's history into a data folder, for the benchmarks and as
// demo data for screenshots:
//   generate_data <folder> <typical|large|huge> [--end-date YYYY-MM-DD] [--force | --if-missing]
// The folder then holds trelvix_data.db as the program itself creates it;
// copy it to ~/Documents/Трелвикс/ to open it in the program.

#include "demo/data_generator.h"
#include "domain/clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {

// Returns 2, so main can report and leave in one statement; failures of the work itself return 1
// instead.
int usage()
{
    std::fprintf(
        stderr,
        "usage: generate_data <folder> <typical|large|huge> [--end-date YYYY-MM-DD] [--force | --if-missing]\n");
    return 2;
}

} // namespace

// Parses all arguments before touching the disk, then takes one of two paths: ensure() under
// --if-missing, otherwise generate(). Options may stand before, between or after the two
// positional arguments.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    QStringList positional;
    // Read before any --end-date can pin the clock, so without that option the history ends on the
    // current day.
    QDate last_day = Clock::today();
    bool force = false;
    bool if_missing = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--force")) {
            force = true;
        } else if (args.at(i) == QLatin1String("--if-missing")) {
            if_missing = true;
        } else if (args.at(i) == QLatin1String("--end-date") && i + 1 < args.size()) {
            // The increment consumes the date, so the loop does not take it for a positional
            // argument. A trailing --end-date without a value fails the bounds test above and ends
            // in the unknown option branch.
            last_day = QDate::fromString(args.at(++i), Qt::ISODate);
            if (!last_day.isValid()) {
                return usage();
            }
            // From here on, whatever asks Clock gets noon of the end date instead of the present.
            Clock::pin(QDateTime(last_day, QTime(12, 0)));
        } else if (args.at(i).startsWith(QLatin1String("--"))) {
            return usage();
        } else {
            positional.append(args.at(i));
        }
    }
    // The two flags contradict each other: one replaces an existing database, the other keeps it.
    if (positional.size() != 2 || (force && if_missing)) {
        return usage();
    }
    // An unknown size name gives an empty optional and stops the run before any file is looked at
    // or removed.
    const std::optional<demo_data::DataSize> data_size = demo_data::data_size(positional.at(1));
    if (!data_size) {
        return usage();
    }
    const QString folder = QDir(positional.at(0)).absolutePath();
    const QString database = QDir(folder).filePath(QStringLiteral("trelvix_data.db"));
    if (if_missing) {
        // The benchmarks' cache: kept when present, written aside otherwise.
        try {
            // Has to be asked before ensure(), which creates the database when it is missing;
            // asked afterwards, the line printed would say "(kept)" for new data too.
            const bool present = QFileInfo::exists(database);
            demo_data::ensure(folder, data_size->name);
            std::printf("%s: %s %s\n", qPrintable(data_size->name), qPrintable(database), present ? "(kept)" : "(new)");
        } catch (const std::exception &error) {
            std::fprintf(stderr, "generate_data: %s\n", error.what());
            return 1;
        }
        return 0;
    }
    // generate() requires a folder without a database, so an existing one either ends the run with
    // 1 or, under --force, is deleted first.
    if (QFileInfo::exists(database)) {
        if (!force) {
            std::fprintf(stderr, "%s exists; pass --force to replace it\n", qPrintable(database));
            return 1;
        }
        QFile::remove(database);
    }
    try {
        const demo_data::Summary s = demo_data::generate(folder, *data_size, last_day);
        std::printf("%s: %s, %d vehicles, %d drivers, %d days up to %s\n", qPrintable(data_size->name),
                    qPrintable(database), data_size->vehicles, data_size->drivers, data_size->days,
                    qPrintable(last_day.toString(Qt::ISODate)));
        // The casts give printf exactly the type that %lld reads; money rows is the sum of the
        // four counts before it.
        std::printf("  incomes %lld, expenses %lld, taxes %lld, infrastructure %lld (money rows %lld)\n",
                    static_cast<long long>(s.incomes), static_cast<long long>(s.expenses),
                    static_cast<long long>(s.taxes), static_cast<long long>(s.infrastructure),
                    static_cast<long long>(s.money_rows()));
        // Qt's formatting: printf's "%f" would follow the C library's locale.
        std::printf("  maintenance %lld, oil changes %lld, assignments %lld, notes %lld, equipment %lld; %s s\n",
                    static_cast<long long>(s.maintenance), static_cast<long long>(s.oil_changes),
                    static_cast<long long>(s.assignments), static_cast<long long>(s.notes),
                    static_cast<long long>(s.equipment), qPrintable(QString::number(s.seconds, 'f', 1)));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "generate_data: %s\n", error.what());
        return 1;
    }
    return 0;
}
