/*
 * Checks a condition between short turns of the event loop, until it holds or time runs out.
 */
#include "tests/support/eventually.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QThread>

bool eventually(const std::function<bool()> &condition, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            // The condition may have come true since the loop tested it.
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // What deleteLater() left, as QTest::qWait does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return true;
}
