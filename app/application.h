#pragma once

#include "store/server_address.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <future>
#include <memory>
#include <optional>

class DatabaseManager;
class QApplication;

// The program's start-up: data folder and log, application object, icon,
// splash, main window, event loop. A start-up that fails is reported in a
// message box (and in the log where it is open) and ends with status 1.
class Application
{
public:
    static int run(int argc, char **argv);

    // Creates the "logs" folder (with its parents) and opens the log.
    static bool setup_logging(QString *error);
    // Numbers the C library writes and reads use a decimal point whatever
    // the user's locale: the application object has just set LC_NUMERIC from
    // the environment, and the workbook library formats its numbers with
    // snprintf. Qt's own formatting (QLocale) is not affected.
    static void use_c_numeric_locale();
    // Everything after the application object exists: style, icon, splash,
    // main window, event loop. Returns the event loop's exit code.
    static int start(QApplication &app);
    // The splash's picture, drawn on a thread of its own.
    static std::future<QImage> draw_splash_picture();
    // Tells the user why the program cannot start; returns the exit status.
    static int fail(const QString &reason);

    // The server of `--server URI` among the arguments, or else the one this
    // computer chose last; nothing for the file.
    static std::optional<ServerAddress> chosen_server(const QStringList &arguments);
    // The store of the data chosen: the server's when one is given, the file's otherwise.
    static std::unique_ptr<DatabaseManager> open_store(const std::optional<ServerAddress> &server);
    // A server that cannot be reached at start: says so, and offers the
    // connection window or the file on this computer; never opens another
    // data set unasked. Nothing when the user gives up.
    static std::unique_ptr<DatabaseManager> open_store_or_ask(std::optional<ServerAddress> server);
};
