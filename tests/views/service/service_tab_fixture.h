#pragma once

#include "app/main_window.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/widget_driver.h"

#include <QColor>
#include <QComboBox>
#include <QStringList>
#include <QTableWidget>

#include <memory>

// The main window on a fresh store, for driving the service tabs. Rows are
// arranged through the store before open_window, since some filters are
// filled only when their tab is built.
class ServiceTabFixture : public StoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window, waits until it is on screen and shows `page`.
    void open_window();
    void show_page(QWidget *page);

    qint64 add_vehicle(const QString &plate, const QVariant &current_mileage = 0);
    void remove_vehicle(qint64 vehicle_id);
    qint64 last_id(const char *table);
    qlonglong count(const char *table);

    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
};

namespace service_test {

// Clicks a cell of `row`, which selects the row as a user would.
void select_row(QTableWidget *table, int row);
QStringList combo_texts(const QComboBox *combo);
// Makes the item with exactly `text` current.
void choose(QComboBox *combo, const QString &text);
QString cell(const QTableWidget *table, int row, int column);
QStringList row_cells(const QTableWidget *table, int row);
QStringList column_texts(const QTableWidget *table, int column);
QStringList header_texts(const QTableWidget *table);
// The row whose hidden id cell holds `id`, or -1.
int row_of(const QTableWidget *table, qint64 id);
// An amount typed with the decimal separator the spin boxes read.
QString typed_amount(const QString &whole, const QString &fraction);

} // namespace service_test
