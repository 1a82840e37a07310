/*
 * Prepares a main window on a real X server and moves the keyboard focus between windows.
 */
#include "tests/support/x11_window_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

void X11WindowFixture::SetUp()
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    MainWindowFixture::SetUp();
    // A fatal failure in a helper ends just the helper; the macro makes it end SetUp too.
    ASSERT_NO_FATAL_FAILURE(build_window());
    // Lets queued start-up work run, so that its prompts are cleared as well.
    QApplication::processEvents();
    prompt->clear();
}

void X11WindowFixture::activate(QWidget &window)
{
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void X11WindowFixture::take_keyboard(QWidget &window)
{
    ASSERT_NO_FATAL_FAILURE(activate(window));
    // An active window may not have its focus widget yet.
    ASSERT_TRUE(QTest::qWaitFor([&window] {
        const QWidget *focused = QApplication::focusWidget();
        return focused && focused->window() == &window;
    }));
}
