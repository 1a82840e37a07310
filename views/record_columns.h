#pragma once

#include "domain/document_kind.h"
#include "store/record.h"
#include "views/printout.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

class QDate;
class QTableWidget;
class QTableWidgetItem;

// One column of a record table: its title, and the cell a record gives it
// (text, alignment, colours). A table declares its columns once, in order;
// the headers and every row's cells come from that one list.
struct RecordColumn
{
    QString title;
    // The record's field the cell shows; empty for a cell made of several.
    QString field;
    std::function<QTableWidgetItem *(const Record &)> cell;
};

using RecordColumns = QVector<RecordColumn>;

namespace record_columns {

// "ID": the record's id, kept in the hidden column 0, with the version of
// the record as listed (a shared database's records carry one).
RecordColumn id();
// That version of the record in `row`: null where the records carry none (the file).
QVariant row_version(const QTableWidget *table, int row);
// Keeps `version` on a row's id cell, where row_version finds it.
void keep_row_version(QTableWidgetItem *id_item, const QVariant &version);
// The stored value as text; null is the empty text.
RecordColumn text(const QString &title, const char *field);
// An amount through format_currency, right-aligned.
RecordColumn money(const QString &title, const char *field);
// A whole number (a year); null is the empty text.
RecordColumn whole_number(const QString &title, const char *field);
// A distance through format_mileage.
RecordColumn mileage(const QString &title, const char *field);
// A telephone number through format_phone.
RecordColumn phone(const QString &title, const char *field);
// A document's expiry date, coloured against `today` (record_table::deadline_item).
RecordColumn deadline(const QString &title, const char *field, const QDate &today);

// The expiry date of a kind of document, titled and coloured as `deadline`.
RecordColumn document(DocumentKind kind, const QDate &today);

QStringList titles(const RecordColumns &columns);
// The position of the column that shows `field`; -1 when there is none.
int index_of(const RecordColumns &columns, const char *field);

// Paints every item of a record's row (colours a whole row by the record).
using RowPainter = std::function<void(const Record &, QTableWidgetItem *)>;

// One row per record, one item per column, each passed to `paint` when there
// is one; the table keeps its hidden columns. Ends with record_table::finish_fill.
void fill(QTableWidget *table, const RecordColumns &columns, const RecordList &records,
          const RowPainter &paint = RowPainter());

// The records as the table would list them, every one of them, for a
// printout: the same cells (and `paint`), without the hidden "ID" column.
PrintTable print_table(const RecordColumns &columns, const RecordList &records, const RowPainter &paint = RowPainter());
// That table under the filters in words, with the summary line.
TablePrintout printout(const RecordColumns &columns, const RecordList &records, const QStringList &filters,
                       const QString &summary, const RowPainter &paint = RowPainter());

} // namespace record_columns
