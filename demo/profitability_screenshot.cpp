// A picture of the "📈 Прибыльность ТС" window over generated data, for the
// README:
//   profitability_screenshot <data folder> <out.png>
// The database of the folder is copied into a temporary home, the clock is
// pinned to the data's last day, and the window shows the last twelve
// months with the first vehicle selected.

#include "app/base/user_prompt.h"
#include "app/main_window.h"
#include "demo/data_generator.h"
#include "demo/demo_home.h"
#include "demo/silent_prompt.h"
#include "domain/clock.h"
#include "tools/profitability_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: profitability_screenshot <data folder> <out.png>\n");
        return 2;
    }
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);

    DemoHome home;
    if (!home.open(source, "profitability_screenshot")) {
        return 1;
    }
    const QString data = home.data_folder();

    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    SilentPrompt prompt;
    UserPrompt::set_handler(&prompt);
    try {
        Clock::pin(QDateTime(demo_data::last_day(data), QTime(12, 0)));
        MainWindow window;
        window.open_profitability();
        ProfitabilityWindow *profitability = window.profitability_window();
        if (!profitability) {
            std::fprintf(stderr, "profitability_screenshot: the window did not open\n");
            return 1;
        }
        profitability->resize(1880, 1160);
        // Tall enough for every row down to the total.
        if (auto *splitter = profitability->findChild<QSplitter *>()) {
            splitter->setSizes({770, 340});
        }
        profitability->choose_period(profitability_period::QuickChoice::last_12_months);
        profitability->table()->selectRow(0);
        profitability->show();
        // The chart lays its axes out over a few passes of the event loop.
        for (int pass = 0; pass < 5; ++pass) {
            QApplication::processEvents();
        }
        if (!profitability->grab().save(out)) {
            std::fprintf(stderr, "profitability_screenshot: cannot write %s\n", argv[2]);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "profitability_screenshot: %s\n", error.what());
        return 1;
    }
    std::printf("profitability_screenshot: saved %s\n", argv[2]);
    return 0;
}
