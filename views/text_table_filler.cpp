/*
 * Brings a table in line with a new list of texts by comparing it with the items the table holds
 * now, from both ends inwards. What lies between the matching ends is rewritten in place, then one
 * block of rows is inserted or removed to make up the difference in length. Widths are measured
 * last, from the finished rows, through a cache that outlives the fill.
 */
#include "views/text_table_filler.h"

#include "views/record_columns.h"
#include "views/record_table.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <cstddef>

TextTableFiller::TextTableFiller(QTableWidget *table) : table_(table) {}

// `texts` points at the row's first text and must have one for each column. A missing item counts
// as a difference, so the row gets written.
bool TextTableFiller::row_shows(int row, const QString *texts, const QVariant &version) const
{
    for (int column = 0; column < table_->columnCount(); ++column) {
        const QTableWidgetItem *item = table_->item(row, column);
        if (!item || item->text() != texts[column]) {
            return false;
        }
    }
    return record_columns::row_version(table_, row) == version;
}

void TextTableFiller::write_row(int row, const QString *texts, const QVariant &version, bool new_row)
{
    for (int column = 0; column < table_->columnCount(); ++column) {
        QTableWidgetItem *item = new_row ? nullptr : table_->item(row, column);
        if (!item) {
            table_->setItem(row, column, record_table::text_item(texts[column]));
        } else if (item->text() != texts[column]) {
            item->setText(texts[column]);
        }
    }
    // Compared after the loop, when column 0 is sure to have the item that carries the version.
    if (record_columns::row_version(table_, row) != version) {
        record_columns::keep_row_version(table_->item(row, 0), version);
    }
}

void TextTableFiller::fill(const QVector<QString> &cells, const QVector<QVariant> &versions)
{
    const int columns = table_->columnCount();
    if (columns == 0) {
        return;
    }
    const int old_rows = table_->rowCount();
    // Whole rows only: 7 texts in 3 columns make 2 rows.
    const int new_rows = cells.size() / columns;
    const QString *texts = cells.constData();
    const auto version_of = [&](int row) {
        return row < versions.size() ? versions.at(row) : QVariant();
    };
    const auto texts_of = [&](int row) {
        return texts + static_cast<std::ptrdiff_t>(row) * columns;
    };

    // The rows that stay as they are, at the start and at the end.
    const int common = std::min(old_rows, new_rows);
    int head = 0;
    while (head < common && row_shows(head, texts_of(head), version_of(head))) {
        ++head;
    }
    int tail = 0;
    // Stopping at common - head keeps a row from being counted at both ends. Going from A, A to A,
    // head is 1; a tail of 1 as well would make new_middle -1.
    while (tail < common - head &&
           row_shows(old_rows - 1 - tail, texts_of(new_rows - 1 - tail), version_of(new_rows - 1 - tail))) {
        ++tail;
    }
    const int old_middle = old_rows - head - tail;
    const int new_middle = new_rows - head - tail;
    // Example: A, B, C becoming A, X, B, C gives head 1 and tail 2, so old_middle is 0 and
    // new_middle 1: nothing is rewritten and one row is inserted at 1.
    const int rewritten = std::min(old_middle, new_middle);
    for (int row = head; row < head + rewritten; ++row) {
        write_row(row, texts_of(row), version_of(row), false);
    }
    QAbstractItemModel *model = table_->model();
    if (new_middle > old_middle) {
        const int first = head + rewritten;
        model->insertRows(first, new_middle - old_middle);
        for (int row = first; row < head + new_middle; ++row) {
            write_row(row, texts_of(row), version_of(row), true);
        }
    } else if (old_middle > new_middle) {
        model->removeRows(head + rewritten, old_middle - new_middle);
    }

    record_table::finish_measured_fill(table_, content_widths(cells));
}

QVector<int> TextTableFiller::content_widths(const QVector<QString> &cells)
{
    const int columns = table_->columnCount();
    const int rows = table_->rowCount();
    // Polishing can change the font, so it comes before the comparison with the cached one.
    table_->ensurePolished();
    // Texts no longer listed are let go once they outnumber the listed ones.
    if (table_->font() != font_ || table_->style() != style_ || widths_.size() > 2 * cells.size() + 64) {
        widths_.clear();
        font_ = table_->font();
        style_ = table_->style();
    }
    const QHeaderView *header = table_->horizontalHeader();
    const QAbstractItemModel *model = table_->model();
    QVector<int> widths(columns, 0);
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column)) {
            continue;
        }
        // A column with a delegate of its own measures apart, afresh.
        QHash<QString, int> own;
        QHash<QString, int> &measured = table_->itemDelegateForColumn(column) ? own : widths_;
        int widest = 0;
        for (int row = 0; row < rows; ++row) {
            // Relies on fill() having left the table with exactly cells.size() / columns rows.
            const QString &text = cells.at(row * columns + column);
            auto found = measured.constFind(text);
            if (found == measured.constEnd()) {
                found = measured.insert(text, table_->sizeHintForIndex(model->index(row, column)).width());
            }
            widest = std::max(widest, *found);
        }
        widths[column] = widest;
    }
    return widths;
}
