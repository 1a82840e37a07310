#pragma once

#include "tests/support/main_window_fixture.h"

#include <QList>
#include <QWidget>

// The main window on a fresh store, with scripted prompts, for the tools it
// opens.
class ToolWindowTest : public MainWindowFixture
{
protected:
    // Built after the test has arranged its rows.
    void open_window();
    // Ctrl + `key` pressed on the shown tab, as a user presses it.
    void press_shortcut(Qt::Key key);

    // The tool windows of that kind on screen.
    template <typename Window> QList<Window *> shown() const
    {
        QList<Window *> windows;
        for (Window *candidate : window->findChildren<Window *>()) {
            if (candidate->isVisible()) {
                windows.append(candidate);
            }
        }
        return windows;
    }
};
