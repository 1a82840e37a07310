#include "bench/first_paint.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace first_paint {

namespace {

class PaintWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow() && qobject_cast<QMainWindow *>(watched)) {
            seen_ = true;
            // The window paints its children in the same pass and then
            // flushes: the next turn of the loop comes after all of that.
            QTimer::singleShot(0, this, &PaintWatch::report);
        }
        return false;
    }

private:
    void report()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("first_paint_ns %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        // The paint may come in a loop that start-up runs before the main
        // event loop (a splash waiting for the window): keep asking until
        // the main loop is there to end.
        auto *quitter = new QTimer(this);
        connect(quitter, &QTimer::timeout, qApp, &QCoreApplication::quit);
        quitter->start(0);
        QCoreApplication::quit();
    }

    bool seen_ = false;
};

} // namespace

void arm()
{
    qApp->installEventFilter(new PaintWatch(qApp));
}

void note(const char *what)
{
    std::printf("note %s\n", what);
    std::fflush(stdout);
}

} // namespace first_paint
