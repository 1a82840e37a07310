#include "tests/tools/tool_window_fixture.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

void ToolWindowTest::SetUp()
{
    StoreFixture::SetUp();
    prompt = std::make_unique<ScriptedPrompt>();
}

void ToolWindowTest::TearDown()
{
    window.reset();
    prompt.reset();
    StoreFixture::TearDown();
}

void ToolWindowTest::open_window()
{
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QApplication::processEvents();
    prompt->clear();
}

void ToolWindowTest::press_shortcut(Qt::Key key)
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window->tab_widget()->currentWidget(), key, Qt::ControlModifier);
}
