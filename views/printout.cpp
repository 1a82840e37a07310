/*
 * Copies what a table widget shows into plain values for printing, leaving out hidden rows and
 * columns. The result keeps no pointer to the widget, so later changes on screen do not affect it.
 */
#include "views/printout.h"

#include <QBrush>
#include <QComboBox>
#include <QFont>
#include <QTableWidget>
#include <QTableWidgetItem>

namespace {

// An invalid colour stands for "none set"; paint_mark() draws text of such a colour in black.
QColor brush_color(const QVariant &value)
{
    if (!value.isValid()) {
        return {};
    }
    const QBrush brush = value.value<QBrush>();
    // A brush without a style still reports a colour, black by default, which must not pass for a
    // chosen one.
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

} // namespace

PrintCell PrintCell::of_item(const QTableWidgetItem &item)
{
    PrintCell cell;
    cell.text = item.text();
    // Only the horizontal part is kept, as wrapping() adds the top alignment itself.
    cell.alignment = Qt::Alignment(item.textAlignment()) & Qt::AlignHorizontal_Mask;
    cell.foreground = brush_color(item.data(Qt::ForegroundRole));
    cell.background = brush_color(item.data(Qt::BackgroundRole));
    // Without a font of its own the item returns a default one, whose weight says nothing about
    // this cell.
    cell.bold = item.data(Qt::FontRole).isValid() && item.font().bold();
    if (cell.alignment == 0) {
        cell.alignment = Qt::AlignLeft;
    }
    return cell;
}

PrintTable PrintTable::from_table_widget(const QTableWidget *table)
{
    PrintTable printed;
    // Source indexes of the visible columns: with column 1 of four hidden it holds 0, 2, 3, and
    // each row is read through it, so cells stay under their headers.
    QVector<int> columns;
    for (int column = 0; column < table->columnCount(); ++column) {
        if (table->isColumnHidden(column)) {
            continue;
        }
        columns.append(column);
        const QTableWidgetItem *header = table->horizontalHeaderItem(column);
        // A column without a header item is numbered by its place in the widget, hidden columns
        // included.
        printed.headers.append(header ? header->text() : QString::number(column + 1));
    }
    printed.rows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->isRowHidden(row)) {
            continue;
        }
        QVector<PrintCell> cells;
        cells.reserve(columns.size());
        for (const int column : columns) {
            const QTableWidgetItem *item = table->item(row, column);
            // A cell never filled has no item; an empty one takes its place so that later cells do
            // not shift left.
            cells.append(item ? PrintCell::of_item(*item) : PrintCell());
        }
        printed.rows.append(cells);
    }
    return printed;
}

TablePrintout TablePrintout::of_table(const QTableWidget *table, const QStringList &filters, const QString &summary)
{
    TablePrintout printout;
    printout.filters = filters;
    printout.sections.append({QString(), PrintTable::from_table_widget(table)});
    // Counts the copied rows, so filtered-out ones are not included; the section has to be
    // appended first.
    printout.summary =
        summary.isEmpty() ? QStringLiteral("Записей: %1").arg(printout.sections.first().table.rows.size()) : summary;
    return printout;
}

QString TablePrintout::choice_in_words(const QString &caption, const QComboBox *filter)
{
    return caption + QLatin1Char(' ') + filter->currentText();
}
