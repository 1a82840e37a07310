#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>
#include <vector>

// Readable QString values in failure messages.
void PrintTo(const QString &text, std::ostream *out);

// Driving real widgets the way a user does.
class QTabWidget;

namespace widget_driver {

// Types text as key presses, one character at a time; unlike QTest::keyClicks
// this also carries Cyrillic letters (the text of each event is the character).
void type_text(QWidget *widget, const QString &text);

// Replaces the whole content of a line edit or spin box, as a user would.
void retype(QWidget *widget, const QString &text);

template <typename Widget> Widget *child(QWidget &parent, const char *name)
{
    auto *widget = parent.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// Turns the mouse wheel over `widget` by `steps` notches (negative: towards
// the user, scrolling down), as the hardware does: a wheel the widget ignores
// goes on to its parents.
void turn_wheel(QWidget *widget, int steps);

// A double click at `pos` as the user makes it: the first click, then the
// second that Qt reports as the double click.
void double_click(QWidget *widget, const QPoint &pos);

// Shows every page of `tabs` once, after its window is on screen, and comes
// back to the first: a tab fills itself when it is first shown, and an opened
// tab follows every refresh asked of it.
void open_every_tab(QTabWidget *tabs);

// Clicks the push button with that object name inside `parent`.
void click(QWidget &parent, const char *button_name);

// What happened inside a modal dialog that an action opened.
struct DialogRun
{
    bool opened = false;
    bool still_open = false; // after `act` was done with it
};

// Runs `open`, which is expected to exec a modal `Dialog`, and lets `act`
// work on that dialog from inside its own event loop. A dialog that `act`
// leaves open is cancelled afterwards, so `open` always returns.
template <typename Dialog>
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(Dialog &)> &act)
{
    // Polled rather than a single zero timer: on a loaded machine anything
    // that runs the event loop before the dialog's exec() would see no
    // dialog yet, and the run would be lost.
    DialogRun run;
    bool done = false;
    bool open_returned = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (open_returned) {
                poll.stop();
                done = true;
            }
            return;
        }
        poll.stop();
        run.opened = true;
        act(*dialog);
        run.still_open = dialog->isVisible();
        if (run.still_open) {
            dialog->reject();
        }
        done = true;
    });
    poll.start();
    open();
    open_returned = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }));
    return run;
}

// Runs `open`, which is expected to exec modal `Dialog`s one after another,
// and lets `acts[n]` work on the n-th of them inside its event loop; a dialog
// left open (or one beyond `acts`) is cancelled. Returns how many opened.
template <typename Dialog>
int drive_dialogs(const std::function<void()> &open, const std::vector<std::function<void(Dialog &)>> &acts)
{
    int seen = 0;
    // Guarded: the next dialog may be built where a deleted one stood, and a
    // bare pointer would then take it for the one already driven.
    QPointer<const Dialog> last;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog == last.data() || !dialog->isVisible()) {
            return;
        }
        last = dialog;
        if (seen < static_cast<int>(acts.size())) {
            acts[static_cast<std::size_t>(seen)](*dialog);
        }
        ++seen;
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
    poll.start();
    open();
    return seen;
}

} // namespace widget_driver
