#pragma once

#include <QString>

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
    // Tells the user why the program cannot start; returns the exit status.
    static int fail(const QString &reason);
};
