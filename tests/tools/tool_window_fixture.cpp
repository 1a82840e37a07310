/*
 * Builds the main window with its prompt record cleared, and sends Ctrl shortcuts to the current
 * tab once the window is active.
 */
#include "tests/tools/tool_window_fixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

void ToolWindowTest::open_window()
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    QApplication::processEvents();
    prompt->clear();
}

void ToolWindowTest::press_shortcut(Qt::Key key)
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->tab_widget()->currentWidget(), key, Qt::ControlModifier);
}
