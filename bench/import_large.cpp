// A CSV file of incomes of a given size (1 GB unless told) imported as
// "Импортировать" does it, into a fresh database: the count, the check and
// the streamed storing in one transaction. Prints the rows, the time of each
// phase and the peak memory of the process (the target: under 1 GB of RAM
// for a 1 GB file).
//
//   import_large [bytes] [work folder]
//
// The file is written once into the work folder and kept for the next run.

#include "domain/formatters.h"
#include "store/database_manager.h"
#include "tools/core/import_checker.h"
#include "tools/core/import_detector.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <exception>
#include <sys/resource.h>

namespace {

const QStringList plates{QStringLiteral("А123ВС77"), QStringLiteral("В456ОР99"), QStringLiteral("Е789КМ50"),
                         QStringLiteral("К012МН77")};

void write_incomes(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error("cannot write the CSV file");
    }
    file.write(QStringLiteral("Дата;Тип дохода;ТС;Сумма;Описание\r\n").toUtf8());
    const QDate first(2000, 1, 1);
    QByteArray chunk;
    qint64 written = 0;
    for (qint64 row = 0; written < bytes; ++row) {
        // Every row another record: the kopecks and the trip number vary.
        chunk += QStringLiteral("%1;Наработка ТС;%2;%3 %4,%5;Рейс %6 по маршруту Москва — Тверь\r\n")
                     .arg(format_date(first.addDays(row % 9000)))
                     .arg(plates.at(static_cast<int>(row % plates.size())))
                     .arg(10 + row % 90)
                     .arg(row % 1000, 3, 10, QLatin1Char('0'))
                     .arg(row % 99 + 1, 2, 10, QLatin1Char('0'))
                     .arg(row)
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    file.write(chunk);
}

long peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qint64 bytes = args.size() > 1 ? args.at(1).toLongLong() : 1024LL * 1024 * 1024;
    const QString folder = args.size() > 2 ? args.at(2) : QDir::temp().filePath(QStringLiteral("trelvix-import-large"));
    try {
        QDir().mkpath(folder);
        const QString csv = QDir(folder).filePath(QStringLiteral("incomes-%1.csv").arg(bytes));
        if (QFileInfo(csv).size() < bytes) {
            write_incomes(csv, bytes);
        }
        const QString data = QDir(folder).filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        DatabaseManager db(data);
        db.init_database();
        for (const QString &plate : plates) {
            db.add_vehicle({{QStringLiteral("license_plate"), plate},
                            {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                            {QStringLiteral("model"), QStringLiteral("5490")}});
        }
        QElapsedTimer phase;
        phase.start();
        const ImportSettings settings = ImportDetector::detect(csv);
        const ImportContext context = ImportContext::load(db, settings.kind);
        const std::optional<ImportCheck> check = ImportChecker::check_file(csv, settings, context, {}, false);
        const qint64 check_ms = phase.restart();
        const long check_peak = peak_megabytes();
        const std::optional<int> stored =
            db.import_streamed(check->batch.table, check->batch.file_name, [&](const ImportChunkWriter &write) {
                return ImportChecker::write_file(csv, settings, context, *check, write);
            });
        const qint64 store_ms = phase.restart();
        std::printf("file: %.0f MB, rows: %d, to store: %d, errors: %d, duplicates: %d, stored: %d\n",
                    static_cast<double>(QFileInfo(csv).size()) / (1024.0 * 1024.0), check->file_rows,
                    check->rows_to_store, check->error_rows, check->duplicate_rows, stored.value_or(-1));
        std::printf("check: %lld ms (peak %ld MB), store: %lld ms, peak memory: %ld MB\n",
                    static_cast<long long>(check_ms), check_peak, static_cast<long long>(store_ms), peak_megabytes());
        return stored == check->rows_to_store ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "import_large: %s\n", error.what());
        return 1;
    }
}
