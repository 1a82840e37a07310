/*
 * Builds the main window, lets its pending events run, brings the named tab to the front and then
 * clears the recorded prompts, so a test that opens its window here sees just the messages of its
 * own actions.
 */
#include "tests/views/money/money_tab_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

void MoneyTabFixture::open_window(const char *tab_name)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    QApplication::processEvents();
    page = page_named(tab_name);
    ASSERT_NE(page, nullptr) << tab_name;
    window->tab_widget()->setCurrentWidget(page);
    prompt->clear();
}

QString MoneyTabFixture::overview_figure(const char *name) const
{
    auto *label = window->findChild<QLabel *>(QLatin1String(name));
    // The placeholder makes a missing label show up as a readable mismatch in the test.
    return label ? label->text() : QStringLiteral("<none>");
}

void MoneyTabFixture::activate_window()
{
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
}
