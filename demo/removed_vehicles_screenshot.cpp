// A picture of the vehicles tab with "Показать удалённые" on, for the
// documentation:
//   removed_vehicles_screenshot <out.png>
// A temporary home holds a small register of four vehicles, one of them
// removed (greyed, below the others); the window is 1366×768.

#include "app/base/user_prompt.h"
#include "app/main_window.h"
#include "demo/silent_prompt.h"
#include "store/database_manager.h"
#include "views/fleet/vehicles_tab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <exception>

namespace {

// Creates the database in `data_folder` and fills it through the store's own calls. The manager is
// local, so it is destroyed on return, before main builds the window on the same data.
void fill_register(const QString &data_folder)
{
    DatabaseManager db(data_folder);
    db.init_database();
    // The texts are plain UTF-8 bytes, hence the fromUtf8 calls below.
    const struct
    {
        const char *plate;
        const char *brand;
        const char *model;
        int year;
    } vehicles[] = {
        {"А123ВС77", "КАМАЗ", "5490", 2019},
        {"В456ОР99", "MAN", "TGX", 2018},
        {"Е789КМ50", "Volvo", "FH", 2021},
        {"К012МН77", "Scania", "R450", 2016},
    };
    // Overwritten on each pass, so after the loop it holds the id of the last entry, К012МН77.
    qint64 last = 0;
    for (const auto &vehicle : vehicles) {
        // The mileage is derived from the year to give each vehicle a different figure: 2019 gives
        // 100000 + 2019 * 7 = 114133.
        last = db.add_vehicle({{QStringLiteral("license_plate"), QString::fromUtf8(vehicle.plate)},
                               {QStringLiteral("brand"), QString::fromUtf8(vehicle.brand)},
                               {QStringLiteral("model"), QString::fromUtf8(vehicle.model)},
                               {QStringLiteral("year"), vehicle.year},
                               {QStringLiteral("category"), QStringLiteral("C")},
                               {QStringLiteral("current_mileage"), 100000 + vehicle.year * 7},
                               {QStringLiteral("osago_date"), QStringLiteral("2027-06-01")}});
    }
    // Removes the last vehicle added, which leaves three in use and one for the "Показать
    // удалённые" view. Reordering the table above changes which one that is.
    db.delete_vehicle(last);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: removed_vehicles_screenshot <out.png>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "removed_vehicles_screenshot: no temporary folder\n");
        return 1;
    }
    // Must come before the window is built: MainWindow is given no path here, and the program
    // looks for its data under the home folder.
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString data = QDir(home.path()).filePath(QStringLiteral("Documents/Трелвикс"));

    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // Declared outside the try block so that it outlives the window; the handler is set as a
    // pointer to this object.
    SilentPrompt prompt;
    UserPrompt::set_handler(&prompt);
    try {
        QDir().mkpath(data);
        fill_register(data);
        MainWindow window;
        window.resize(1366, 768);
        window.show();
        // No event loop is started with exec(), so pending show, layout and paint events are
        // handled only at these explicit calls.
        QApplication::processEvents();
        VehiclesTab *tab = window.vehicles_tab();
        window.tab_widget()->setCurrentWidget(tab);
        QApplication::processEvents();
        // Found by object name, so renaming the button in the tab makes this return null and the
        // run end with 1.
        auto *show_removed = tab->findChild<QAbstractButton *>(QStringLiteral("show_removed_vehicles"));
        if (!show_removed) {
            std::fprintf(stderr, "removed_vehicles_screenshot: no \"Показать удалённые\"\n");
            return 1;
        }
        show_removed->setChecked(true);
        tab->vehicles_table()->selectRow(0);
        QApplication::processEvents();
        // grab() renders the widget itself rather than the screen. save() picks the image format
        // from the file's suffix and returns false when it cannot write.
        if (!window.grab().save(out)) {
            std::fprintf(stderr, "removed_vehicles_screenshot: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "removed_vehicles_screenshot: %s\n", error.what());
        return 1;
    }
    std::printf("removed_vehicles_screenshot: saved %s\n", argv[1]);
    return 0;
}
