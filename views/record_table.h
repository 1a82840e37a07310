#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

class QDate;
class QLabel;
class QTableWidget;
class QTableWidgetItem;

// Filling and reading the record tables that field_builders::make_record_table
// builds. Every cell gets an item, so reading a cell never meets a null one.
namespace record_table {

QTableWidgetItem *text_item(const QString &text);
// An amount through format_currency, right-aligned like every money column.
QTableWidgetItem *money_item(const QVariant &amount);
// A document's YYYY-MM-DD expiry date: red with the tool tip "Истёк" once it
// has passed, orange with "Истекает через N дн." within the next 7 days.
QTableWidgetItem *deadline_item(const QVariant &date, const QDate &today);
// One text item per cell of `row`, from column 0 on.
void set_row_items(QTableWidget *table, int row, const QStringList &cells);
// After every fill: columns sized to their contents, the last one stretched
// to the table's edge and no further (a long text is cut there and shows as a
// tool tip), and no row left selected but the chosen record's (see
// RecordChoiceKeeper).
void finish_fill(QTableWidget *table);
// finish_fill for a table whose cells are plain texts (no colours of their
// own) and whose caller has measured the cells: `content_widths[column]` is
// the widest size hint of the column's cells (hidden columns are left as
// they are). The columns come out as finish_fill would size them.
void finish_measured_fill(QTableWidget *table, const QVector<int> &content_widths);

// "(показаны последние 100 из 1 303)" when a capped list shows fewer rows
// than its filters match, else the empty text.
QString capped_note(int shown, qint64 matched);
// The same note on a line of its own, hidden while the list is whole.
void show_capped_note(QLabel *line, int shown, qint64 matched);
// "Всего: 8 697 249,29 ₽ · записей: 1 303": what every record a list's
// filters match adds up to, followed by any further `parts` (" · " between).
QString totals_text(double total, qint64 count, const QStringList &parts = {});

// The text of a cell, empty where the cell holds no item.
QString cell_text(const QTableWidget *table, int row, int column);
// The row the user selected (the current row when it is selected, otherwise
// the first selected one), or -1 when none is: a current row left over after
// a refresh or a delete is not a choice.
int selected_row(const QTableWidget *table);
// The record id kept in column 0 of the selected row, or nothing.
std::optional<qint64> selected_row_id(const QTableWidget *table);
// Selects the row whose column 0 holds `id`; false when no row does.
bool select_row_with_id(QTableWidget *table, qint64 id);

} // namespace record_table
