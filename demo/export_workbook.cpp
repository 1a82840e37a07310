// Writes the program's Excel export of a data folder, for checking the
// workbook with other programs' readers:
//   export_workbook <folder> <out.xlsx> [--date YYYY-MM-DD]
// The export is made as on that day (today by default), under the locale of
// the environment as the program runs under it. Prints the income of the
// summary's period as the store computes it.

#include "app/application.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tools/core/excel_exporter.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Application::use_c_numeric_locale();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 4 && args.at(2) == QLatin1String("--date")) {
        const QDate day = QDate::fromString(args.at(3), Qt::ISODate);
        if (!day.isValid()) {
            std::fprintf(stderr, "export_workbook: not a date: %s\n", qPrintable(args.at(3)));
            return 2;
        }
        Clock::pin(QDateTime(day, QTime(12, 0)));
    } else if (args.size() != 2) {
        std::fprintf(stderr, "usage: export_workbook <folder> <out.xlsx> [--date YYYY-MM-DD]\n");
        return 2;
    }
    try {
        const DatabaseManager db(args.at(0));
        ExcelExporter(db).export_to(args.at(1));
        // The summary covers the month up to today.
        const QDate today = Clock::today();
        const DashboardStats stats =
            db.get_dashboard_stats(today.addMonths(-1).toString(Qt::ISODate), today.toString(Qt::ISODate));
        std::printf("income %s\n", qPrintable(QString::number(stats.total_income, 'g', 17)));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "export_workbook: %s\n", error.what());
        return 1;
    }
    return 0;
}
