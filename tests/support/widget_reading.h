#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QTableWidget;

// Reading and choosing in tables and combo boxes the way the tab tests check them.
namespace widget_reading {

// Clicks a cell of `row`, which makes the row current and selected as a user would.
void select_row(QTableWidget *table, int row);
// The text of a cell, "<none>" where it holds no item.
QString cell(const QTableWidget *table, int row, int column);
QStringList row_cells(const QTableWidget *table, int row);
QStringList column_texts(const QTableWidget *table, int column);
QStringList header_texts(const QTableWidget *table);
// The row whose hidden id cell (column 0) holds `id`, or -1.
int row_of(const QTableWidget *table, qint64 id);
QStringList combo_texts(const QComboBox *combo);
// Makes the item with exactly `text` current.
void choose(QComboBox *combo, const QString &text);
// An amount typed with the decimal separator the spin boxes read.
QString typed_amount(const QString &whole, const QString &fraction);

} // namespace widget_reading
