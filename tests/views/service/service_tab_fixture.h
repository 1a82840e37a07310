#pragma once

#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"

#include <QColor>
#include <QComboBox>
#include <QStringList>
#include <QTableWidget>
#include <QVariant>

// The main window on a fresh store, for driving the service tabs. Rows are
// arranged through the store before open_window, since some filters are
// filled only when their tab is built.
class ServiceTabFixture : public MainWindowFixture
{
protected:
    // Builds the window, waits until it is on screen and shows `page`.
    void open_window();
    void show_page(QWidget *page);

    qint64 add_vehicle(const QString &plate, const QVariant &current_mileage = 0);
    void remove_vehicle(qint64 vehicle_id);
    qint64 last_id(const char *table);
    qlonglong count(const char *table);
};

namespace service_test {

using namespace widget_reading;

} // namespace service_test
