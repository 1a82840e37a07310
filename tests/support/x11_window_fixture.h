#pragma once

#include "tests/support/main_window_fixture.h"

class QWidget;

// The main window on the xcb platform, where the line edit inside a date,
// spin or combo box has the X11 editing keys (Ctrl+E "end of line", Ctrl+K
// "delete to the end", ...) that the offscreen platform lacks, and the keys
// go where the X server puts the focus.
class X11WindowFixture : public MainWindowFixture
{
protected:
    // Asserts the platform, builds the window and clears the prompts of its
    // start.
    void SetUp() override;

    // Makes `window` the active window; the X server gives it, there being
    // no window manager to ask.
    static void activate(QWidget &window);
    // Activates `window` and waits until the focus is inside it.
    static void take_keyboard(QWidget &window);
};
