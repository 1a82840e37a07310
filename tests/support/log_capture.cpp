/*
 * Swaps in a Qt message handler for the object's lifetime and gathers message texts in one
 * process-wide list, since a handler is a plain function with no object to write to.
 */
#include "tests/support/log_capture.h"

namespace {

QStringList &captured_lines()
{
    static QStringList all;
    return all;
}

} // namespace

LogCapture::LogCapture()
{
    // Drops the lines an earlier capture left.
    captured_lines().clear();
    previous_ = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous_);
}

bool LogCapture::contains(const QString &text) const
{
    for (const QString &line : captured_lines()) {
        if (line.contains(text)) {
            return true;
        }
    }
    return false;
}

const QStringList &LogCapture::lines() const
{
    return captured_lines();
}

void LogCapture::handle(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured_lines().append(message);
}
