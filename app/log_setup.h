#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The process log: every Qt message from the informational level up goes,
// one formatted line each, to "logs/trelvix.log" (appended, UTF-8) and to
// stderr. Debug messages are dropped.
class LogSetup
{
public:
    // Opens the file for appending and installs the message handler. On
    // failure nothing is installed and the reason is put in *error.
    static bool install(const QString &file_path, QString *error);
    // Restores the previous handler and closes the file.
    static void uninstall();
    static bool is_installed();

    // "YYYY-MM-DD HH:MM:SS,mmm - trelvix - LEVEL - message" (escaped); empty
    // for a level below the threshold.
    static QString format_line(QtMsgType type, const QString &message, const QDateTime &when);
    static QString level_name(QtMsgType type);
    // The message with its control characters (line breaks too) and
    // backslashes written as escapes.
    static QString escaped(const QString &message);

    static QString logger_name() { return QStringLiteral("trelvix"); }
};
