/*
 * Helpers between the service tab tests and the main window fixture. Some drive the window and run
 * the event loop once so that pending events are handled before a test reads widgets; the others
 * set up rows or read single values straight from the store.
 */
#include "tests/views/service/service_tab_fixture.h"

#include <QApplication>
#include <QTabWidget>

void ServiceTabFixture::open_window()
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    QApplication::processEvents();
    // Messages recorded while the window was built are dropped, so a test sees only those it
    // causes itself.
    prompt->clear();
}

void ServiceTabFixture::show_page(QWidget *page)
{
    ASSERT_NE(page, nullptr);
    window->tab_widget()->setCurrentWidget(page);
    QApplication::processEvents();
}

qint64 ServiceTabFixture::add_vehicle(const QString &plate, const QVariant &current_mileage)
{
    return MainWindowFixture::add_vehicle(plate, {{QStringLiteral("current_mileage"), current_mileage}});
}

void ServiceTabFixture::remove_vehicle(qint64 vehicle_id)
{
    // The row stays and is only marked inactive, so its id remains in the table.
    exec_sql(QStringLiteral("UPDATE vehicles SET is_active = 0 WHERE id = ?"), {vehicle_id});
}

qint64 ServiceTabFixture::last_id(const char *table)
{
    return scalar(QStringLiteral("SELECT MAX(id) FROM %1").arg(QLatin1String(table))).toLongLong();
}

qlonglong ServiceTabFixture::count(const char *table)
{
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}
