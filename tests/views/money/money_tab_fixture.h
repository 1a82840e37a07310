#pragma once

#include "app/main_window.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/widget_driver.h"

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <memory>

// The main window over a fresh store, for driving one money tab.
class MoneyTabFixture : public StoreFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Built after the test has arranged its rows; pages the tab named
    // `tab_name` and clears what the start-up showed.
    void open_window(const char *tab_name);

    qint64 add_vehicle(const QString &plate);

    // The overview card's figure with that object name.
    QString overview_figure(const char *name) const;

    // Makes the window active, so its shortcuts reach it.
    void activate_window();

    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
    QWidget *page = nullptr;
};

namespace money_tab_test {

// An amount with the decimal separator the spin box reads.
QString typed_amount(const QString &whole, const QString &fraction);
// Clicks a row as a user does; the row is then current and selected.
void select_row(QTableWidget *table, int row);
// The text of a cell, "<none>" where it holds no item.
QString cell(const QTableWidget *table, int row, int column);
QStringList row_cells(const QTableWidget *table, int row);
QStringList column_texts(const QTableWidget *table, int column);
QStringList header_texts(const QTableWidget *table);
QStringList combo_texts(const QComboBox *combo);
void choose(QComboBox *combo, const QString &text);

} // namespace money_tab_test
