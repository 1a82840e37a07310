/*
 * Routes Qt's messages, from the informational level up, to a log file and stderr, one line each.
 * install() opens the file and puts handle_message() in place; the handler has format_line() build
 * the text through level_name() and escaped(), then writes it under the mutex of the single shared
 * LogState. uninstall() gives the former handler back and closes the file.
 */
#include "app/log_setup.h"

#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>
#include <memory>

namespace {

struct LogState
{
    QMutex mutex;
    std::unique_ptr<QFile> file;
    QtMessageHandler previous = nullptr;
    bool installed = false;
};

LogState &state()
{
    static LogState log_state;
    return log_state;
}

void handle_message(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QString line = LogSetup::format_line(type, message, QDateTime::currentDateTime());
    if (line.isEmpty()) {
        return;
    }
    const QByteArray bytes = line.toUtf8() + '\n';
    LogState &log = state();
    // Held over both writes, so lines from two threads neither mix nor come in a different order
    // in the file and on stderr.
    QMutexLocker lock(&log.mutex);
    if (log.file) {
        // Flushed line by line: a crash must not take the last lines with it.
        log.file->write(bytes);
        log.file->flush();
    }
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool LogSetup::install(const QString &file_path, QString *error)
{
    auto file = std::make_unique<QFile>(file_path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error) {
            *error = QStringLiteral("Не удалось открыть файл журнала %1: %2").arg(file_path, file->errorString());
        }
        return false;
    }
    // Only after the new file has opened, so a failed open leaves an earlier log running. Without
    // this a second install would record handle_message itself as the previous handler.
    uninstall();
    LogState &log = state();
    {
        QMutexLocker lock(&log.mutex);
        log.file = std::move(file);
        log.installed = true;
    }
    log.previous = qInstallMessageHandler(handle_message);
    return true;
}

void LogSetup::uninstall()
{
    LogState &log = state();
    if (!log.installed) {
        return;
    }
    // The handler goes back before the file closes; a message already inside handle_message then
    // finds no file and reaches stderr alone.
    qInstallMessageHandler(log.previous);
    QMutexLocker lock(&log.mutex);
    log.previous = nullptr;
    log.file.reset();
    log.installed = false;
}

bool LogSetup::is_installed()
{
    return state().installed;
}

QString LogSetup::level_name(QtMsgType type)
{
    switch (type) {
    case QtInfoMsg:
        return QStringLiteral("INFO");
    case QtWarningMsg:
        return QStringLiteral("WARNING");
    case QtCriticalMsg:
        return QStringLiteral("ERROR");
    case QtFatalMsg:
        return QStringLiteral("CRITICAL");
    case QtDebugMsg:
        break;
    }
    return QString();
}

QString LogSetup::format_line(QtMsgType type, const QString &message, const QDateTime &when)
{
    const QString level = level_name(type);
    if (level.isEmpty()) {
        return QString();
    }
    // All four values go into one arg() call, so a "%1" inside the message stays as text and is
    // not filled in.
    return QStringLiteral("%1 - %2 - %3 - %4")
        .arg(QLocale::c().toString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")), logger_name(), level,
             escaped(message));
}

QString LogSetup::escaped(const QString &message)
{
    // One message, one line: a file name holding a line break cannot make
    // what follows it look like a line of its own.
    QString out;
    out.reserve(message.size());
    for (const QChar c : message) {
        const char16_t code = c.unicode();
        // Doubled so that the escapes stay unambiguous: a real line break becomes \n, a typed
        // backslash and n become \\n.
        if (code == u'\\') {
            out += QLatin1String("\\\\");
        } else if (code == u'\n') {
            out += QLatin1String("\\n");
        } else if (code == u'\r') {
            out += QLatin1String("\\r");
        } else if (code == u'\t') {
            out += QLatin1String("\\t");
        } else if (code < 0x20 || code == 0x7f || (code >= 0x80 && code < 0xa0) || code == 0x2028 || code == 0x2029) {
            out += QStringLiteral("\\u%1").arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out;
}
