#include "bench/first_paint.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMainWindow>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace first_paint {

namespace {

void print_time(const char *name)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld\n", name, static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
}

// The first paint of one dialog: reported, then the dialog accepted.
class DialogPaintWatch : public QObject
{
public:
    explicit DialogPaintWatch(QDialog *dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!seen_ && watched == dialog_ && event->type() == QEvent::Paint) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] {
                print_time("alert_paint_ns");
                dialog_->accept();
            });
        }
        return false;
    }

private:
    QDialog *dialog_;
    bool seen_ = false;
};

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
        print_time("first_paint_ns");
        // The paint may come in a loop that start-up runs before the main
        // event loop (a splash waiting for the window): the close waits for
        // the main loop, and asks until that loop is there to end. (A timer
        // of no interval would keep such a loop from ever running out of
        // events.)
        auto *closer = new QTimer(this);
        closer->setInterval(settle_ms);
        connect(closer, &QTimer::timeout, this, [closer] {
            if (QThread::currentThread()->loopLevel() != 1) {
                return;
            }
            closer->stop();
            // A day's use: every tab opened (and filled) before the quit.
            if (qEnvironmentVariableIsSet("FIRST_PAINT_OPEN_TABS")) {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    for (QTabWidget *tabs : window->findChildren<QTabWidget *>()) {
                        for (int i = 0; i < tabs->count(); ++i) {
                            tabs->setCurrentIndex(i);
                            QCoreApplication::processEvents();
                        }
                    }
                }
            }
            print_time("quit_ns");
            QApplication::closeAllWindows();
            QCoreApplication::quit();
        });
        closer->start();
    }

    // Long enough for what start-up does after the first paint.
    static constexpr int settle_ms = 300;

    bool seen_ = false;
};

} // namespace

void arm()
{
    qApp->installEventFilter(new PaintWatch(qApp));
}

void close_after_paint(QDialog *dialog)
{
    new DialogPaintWatch(dialog);
}

void note(const char *what)
{
    std::printf("note %s\n", what);
    std::fflush(stdout);
}

} // namespace first_paint
