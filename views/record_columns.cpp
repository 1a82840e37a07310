/*
 * Describes each column as a closure that turns a record into a newly allocated cell item, then
 * runs one column list over the records for the screen (fill) and for paper (print_table). Both
 * paths go through the same closures and painter, so a printout takes its text and colours from
 * items built just as the table's are. The id column also carries the record's version in a data
 * role of its item. row_version looks for it in column 0, so a table that relies on it must list
 * id() first.
 */
#include "views/record_columns.h"

#include "domain/formatters.h"
#include "store/sql.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QDate>
#include <QTableWidget>

#include <memory>

namespace record_columns {

namespace {

// Where the id's cell keeps the record's version.
constexpr int version_role = Qt::UserRole + 2;

} // namespace

RecordColumn id()
{
    // The id is written as bare digits because record_table::selected_row_id parses the cell's
    // text back: "1303" reads as 1303, while a grouped "1 303" would not. A null id becomes "0".
    return {QStringLiteral("ID"), QStringLiteral("id"), [](const Record &record) {
                QTableWidgetItem *item =
                    record_table::text_item(QString::number(record.value(QStringLiteral("id")).toLongLong()));
                // A delete then removes only the record as the user saw it listed.
                keep_row_version(item, record.value(sql::row_version_column));
                return item;
            }};
}

void keep_row_version(QTableWidgetItem *id_item, const QVariant &version)
{
    // On an item already in a table, a changed version raises the model's dataChanged, which
    // RecordChoiceKeeper takes for the start of a fill.
    id_item->setData(version_role, version);
}

QVariant row_version(const QTableWidget *table, int row)
{
    // A negative row, as selected_row gives for no selection, yields the same null as a record
    // without a version.
    const QTableWidgetItem *item = row >= 0 ? table->item(row, 0) : nullptr;
    return item ? item->data(version_role) : QVariant();
}

RecordColumn text(const QString &title, const char *field)
{
    // The closure owns this copy of the name, so the column can outlive the caller's `field`.
    const QString key = QLatin1String(field);
    return {title, key, [key](const Record &record) {
                return record_table::text_item(record_values::plain_text(record.value(key)));
            }};
}

RecordColumn money(const QString &title, const char *field)
{
    const QString key = QLatin1String(field);
    return {title, key, [key](const Record &record) {
                return record_table::money_item(record.value(key));
            }};
}

RecordColumn whole_number(const QString &title, const char *field)
{
    const QString key = QLatin1String(field);
    return {title, key, [key](const Record &record) {
                const QVariant value = record.value(key);
                // Without the null check a missing year would show as "0".
                return record_table::text_item(value.isNull() ? QString() : QString::number(value.toLongLong()));
            }};
}

RecordColumn mileage(const QString &title, const char *field)
{
    const QString key = QLatin1String(field);
    return {title, key, [key](const Record &record) {
                return record_table::text_item(format_mileage(record.value(key)));
            }};
}

RecordColumn phone(const QString &title, const char *field)
{
    const QString key = QLatin1String(field);
    return {title, key, [key](const Record &record) {
                return record_table::text_item(format_phone(record.value(key)));
            }};
}

RecordColumn deadline(const QString &title, const char *field, const QDate &today)
{
    const QString key = QLatin1String(field);
    // `today` is fixed when the column is built, so a column list kept past midnight goes on
    // colouring by the old day. With today 2026-12-21, 2026-12-20 is red, 2026-12-21 to 2026-12-28
    // orange and 2026-12-29 plain.
    return {title, key, [key, today](const Record &record) {
                return record_table::deadline_item(record.value(key), today);
            }};
}

RecordColumn document(DocumentKind kind, const QDate &today)
{
    const DocumentKindInfo &info = document_kind_info(kind);
    const QString key = info.column;
    return {info.column_title, key, [key, today](const Record &record) {
                return record_table::deadline_item(record.value(key), today);
            }};
}

QStringList titles(const RecordColumns &columns)
{
    QStringList result;
    result.reserve(columns.size());
    for (const RecordColumn &column : columns) {
        result.append(column.title);
    }
    return result;
}

int index_of(const RecordColumns &columns, const char *field)
{
    // The first match wins. The result is the column fill() writes to; in print_table's output,
    // columns to the right of "ID" sit one position lower.
    for (int index = 0; index < columns.size(); ++index) {
        if (columns.at(index).field == QLatin1String(field)) {
            return index;
        }
    }
    return -1;
}

void fill(QTableWidget *table, const RecordColumns &columns, const RecordList &records, const RowPainter &paint)
{
    // Rows must exist before setItem can place anything in them; the column count has to be set
    // beforehand, as it is not touched here.
    table->setRowCount(records.size());
    for (int row = 0; row < records.size(); ++row) {
        const Record &record = records.at(row);
        for (int column = 0; column < columns.size(); ++column) {
            QTableWidgetItem *item = columns.at(column).cell(record);
            if (paint) {
                // Painted before it joins the table, so the painter's changes raise no model
                // signals. The hidden id item is painted too.
                paint(record, item);
            }
            // The table takes ownership and deletes the item that was in the cell.
            table->setItem(row, column, item);
        }
    }
    record_table::finish_fill(table);
}

PrintTable print_table(const RecordColumns &columns, const RecordList &records, const RowPainter &paint)
{
    const QString id_field = id().field;
    QVector<int> shown;
    PrintTable printed;
    for (int column = 0; column < columns.size(); ++column) {
        // The id column is recognised by its field, wherever it stands: columns id, date, amount
        // give `shown` = {1, 2} and two headers.
        if (columns.at(column).field != id_field) {
            shown.append(column);
            printed.headers.append(columns.at(column).title);
        }
    }
    printed.rows.reserve(records.size());
    for (const Record &record : records) {
        QVector<PrintCell> cells;
        cells.reserve(shown.size());
        for (const int column : shown) {
            // This item never enters a table, so nothing else would delete it; it lives just long
            // enough to be copied into a PrintCell.
            const std::unique_ptr<QTableWidgetItem> item(columns.at(column).cell(record));
            if (paint) {
                paint(record, item.get());
            }
            cells.append(PrintCell::of_item(*item));
        }
        printed.rows.append(cells);
    }
    return printed;
}

TablePrintout printout(const RecordColumns &columns, const RecordList &records, const QStringList &filters,
                       const QString &summary, const RowPainter &paint)
{
    TablePrintout printed;
    printed.filters = filters;
    // The section is added even for an empty record list, so the printout still has its headers
    // and empty() is false.
    printed.sections.append({QString(), print_table(columns, records, paint)});
    printed.summary = summary;
    return printed;
}

} // namespace record_columns
