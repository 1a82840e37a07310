#pragma once

#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>

// The main window over a fresh store, for driving one money tab.
class MoneyTabFixture : public MainWindowFixture
{
protected:
    // Built after the test has arranged its rows; pages the tab named
    // `tab_name` and clears what the start-up showed.
    void open_window(const char *tab_name);

    // The overview card's figure with that object name.
    QString overview_figure(const char *name) const;

    // Makes the window active, so its shortcuts reach it.
    void activate_window();

    QWidget *page = nullptr;
};

namespace money_tab_test {

using namespace widget_reading;

} // namespace money_tab_test
