// Sample printouts for the README, written as PDF over generated data:
//   print_samples <data folder> <out folder>
// writes incomes.pdf (the incomes tab's list as printed), pay_statement.pdf
// (the first driver's statement of the last month) and vehicle_card.pdf (the
// first vehicle's card). The database is copied into a temporary home and
// the clock pinned to the data's last day; pdftoppm turns the first pages
// into the pictures of docs/.

#include "app/base/user_prompt.h"
#include "app/main_window.h"
#include "demo/data_generator.h"
#include "demo/demo_home.h"
#include "demo/silent_prompt.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "views/fleet/vehicle_card.h"
#include "views/money/incomes_tab.h"
#include "views/money/pay_statement.h"
#include "views/page_painter.h"
#include "views/print_action.h"
#include "views/print_document.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: print_samples <data folder> <out folder>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));

    DemoHome home;
    if (!home.open(source, "print_samples") || !QDir().mkpath(out.path())) {
        return 1;
    }
    const QString data = home.data_folder();

    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    SilentPrompt prompt;
    UserPrompt::set_handler(&prompt);
    try {
        const QDate last_day = demo_data::last_day(data);
        Clock::pin(QDateTime(last_day, QTime(12, 0)));
        MainWindow window;
        DatabaseManager &db = window.db();
        db.save_company_info({{QStringLiteral("short_name"), QStringLiteral("ООО «Трелвикс Логистик»")}});
        const QString company = PrintAction::company_name(db);

        IncomesTab *incomes = window.incomes_tab();
        window.tab_widget()->setCurrentWidget(incomes);
        incomes->refresh();
        PagePainter::write_pdf(
            PrintDocument::from_printout(company, window.tab_widget()->tabText(window.tab_widget()->indexOf(incomes)),
                                         incomes->printout()),
            out.filePath(QStringLiteral("incomes.pdf")));

        const PayStatement::Period period{last_day.addMonths(-1).toString(Qt::ISODate), last_day.toString(Qt::ISODate)};
        const SalaryReport report = db.calculate_all_drivers_salary(period.start, period.end);
        if (report.drivers.isEmpty()) {
            std::fprintf(stderr, "print_samples: no drivers\n");
            return 1;
        }
        SalaryResult result = db.calculate_driver_salary(report.drivers.first().driver_id, period.start, period.end);
        result.driver_name = report.drivers.first().driver_name;
        PagePainter::write_pdf(PayStatement::of_driver(company, period, result),
                               out.filePath(QStringLiteral("pay_statement.pdf")));

        const RecordList vehicles = db.get_all_vehicles();
        if (vehicles.isEmpty()) {
            std::fprintf(stderr, "print_samples: no vehicles\n");
            return 1;
        }
        PagePainter::write_pdf(
            VehicleCard::build(db, vehicles.first().value(QStringLiteral("id")).toLongLong(), last_day),
            out.filePath(QStringLiteral("vehicle_card.pdf")));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "print_samples: %s\n", error.what());
        return 1;
    }
    std::printf("print_samples: written to %s\n", argv[2]);
    return 0;
}
