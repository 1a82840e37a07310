/*
 * Raises a window that is already shown; Qt counts a minimised one as visible, so it is restored
 * first.
 */
#include "app/tool_window.h"

#include <QWidget>

bool ToolWindow::raise(QWidget *window)
{
    if (!window || !window->isVisible()) {
        return false;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return true;
}
