#include "views/record_table.h"

#include "domain/formatters.h"
#include "domain/iso_date.h"
#include "views/cut_text_tip_delegate.h"
#include "views/record_choice_keeper.h"
#include "views/text_contrast.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSet>
#include <QTableWidget>

#include <algorithm>

namespace record_table {

namespace {

constexpr int deadline_warning_days = 7;

} // namespace

QTableWidgetItem *text_item(const QString &text)
{
    return new QTableWidgetItem(text);
}

QTableWidgetItem *money_item(const QVariant &amount)
{
    auto *item = new QTableWidgetItem(format_currency(amount));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QTableWidgetItem *deadline_item(const QVariant &date, const QDate &today)
{
    const QString text = date.isNull() ? QString() : date.toString();
    auto *item = new QTableWidgetItem(text);
    const QDate expiry = parse_iso_date(text);
    if (!expiry.isValid()) {
        return item;
    }
    const qint64 days_left = today.daysTo(expiry);
    if (days_left < 0) {
        item->setForeground(QBrush(QColor(QStringLiteral("#FF0000"))));
        item->setToolTip(QStringLiteral("Истёк"));
    } else if (days_left <= deadline_warning_days) {
        item->setForeground(QBrush(QColor(QStringLiteral("#FF8C00"))));
        item->setToolTip(QStringLiteral("Истекает через %1 дн.").arg(days_left));
    }
    return item;
}

void set_row_items(QTableWidget *table, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        table->setItem(row, column, text_item(cells.at(column)));
    }
}

namespace {

// Cells that differ only in text, colours, alignment or tool tip measure
// alike when their texts are equal; a font, an icon, a check box or a size
// of its own makes a cell measure differently.
bool measures_by_text(const QTableWidgetItem *item)
{
    return !item->data(Qt::FontRole).isValid() && !item->data(Qt::DecorationRole).isValid() &&
           !item->data(Qt::CheckStateRole).isValid() && !item->data(Qt::SizeHintRole).isValid();
}

// Qt's resize of one column to its contents, from the widest cell's hint:
// one pixel more for the grid, at least the header's own hint, within the
// header's bounds.
void size_column(QTableWidget *table, int column, int content)
{
    QHeaderView *header = table->horizontalHeader();
    if (table->showGrid()) {
        content += 1;
    }
    const int width = std::max(content, header->sectionSizeHint(column));
    header->resizeSection(column, std::clamp(width, header->minimumSectionSize(), header->maximumSectionSize()));
}

// Qt's resize to contents, measuring each distinct text of a column once
// instead of every cell: the measuring (text shaping, emoji fallback fonts)
// is what a refresh of a long table spends most of its time on. The widths
// come out as Qt's own: the widest cell, one pixel for the grid, at least the
// header's own hint, within the header's bounds. Tables Qt would measure only
// in part (more rows than a precision of 0 or more), or with hidden rows, or with cells
// that measure by more than their text, are left to Qt.
bool resize_by_distinct_texts(QTableWidget *table)
{
    QHeaderView *header = table->horizontalHeader();
    const int rows = table->rowCount();
    const int columns = table->columnCount();
    // A negative precision asks Qt to measure every row.
    const int precision = header->resizeContentsPrecision();
    if (header->isHidden() || (precision >= 0 && precision < rows) ||
        table->verticalHeader()->hiddenSectionCount() > 0 || table->itemDelegate() == nullptr) {
        return false;
    }
    for (int column = 0; column < columns; ++column) {
        if (table->itemDelegateForColumn(column) != nullptr) {
            return false;
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (table->itemDelegateForRow(row) != nullptr) {
            return false;
        }
        for (int column = 0; column < columns; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            if (item && !measures_by_text(item)) {
                return false;
            }
        }
    }

    table->ensurePolished();
    QAbstractItemModel *model = table->model();
    for (int column = 0; column < columns; ++column) {
        if (header->isSectionHidden(column)) {
            continue;
        }
        int content = 0;
        QSet<QString> measured;
        bool measured_empty_cell = false;
        for (int row = 0; row < rows; ++row) {
            const QTableWidgetItem *item = table->item(row, column);
            if (!item) {
                if (measured_empty_cell) {
                    continue;
                }
                measured_empty_cell = true;
            } else {
                // A number is shown through the locale, a text as it is.
                const QVariant shown = item->data(Qt::DisplayRole);
                const QString key = QString::number(shown.userType()) + QLatin1Char(':') + shown.toString();
                if (measured.contains(key)) {
                    continue;
                }
                measured.insert(key);
            }
            content = std::max(content, table->sizeHintForIndex(model->index(row, column)).width());
        }
        size_column(table, column, content);
    }
    return true;
}

// The last column stretched, the rows' colours readable and the chosen
// record selected again: the end of every fill, once the columns are sized.
void finish_sized_fill(QTableWidget *table, bool plain_cells)
{
    QHeaderView *header = table->horizontalHeader();
    int last = -1;
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical)) {
            last = logical;
        }
    }
    if (last >= 0) {
        // The stretch only ever widens the last column: one sized to a long
        // text would run past the table's edge. It gets at most the room
        // left (never less than its header), the cut text shows as a tool tip.
        const int room = table->viewport()->width() - (header->length() - header->sectionSize(last));
        const int width = std::min(header->sectionSize(last), std::max(room, header->sectionSizeHint(last)));
        header->resizeSection(last, std::max(width, header->minimumSectionSize()));
    }
    header->setStretchLastSection(true);
    if (!plain_cells) {
        text_contrast::make_cells_readable(table);
    }
    // The rows may now hold other records: a highlight left on one would
    // point edit and delete at a record the user never chose. The chosen
    // record's own row is selected again.
    RecordChoiceKeeper::restore(table);
}

} // namespace

void finish_fill(QTableWidget *table)
{
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    // The record tables' delegate measures each distinct text of a column
    // once, and keeps the sizes for the next fill; where Qt picks the rows it
    // measures, it does so too.
    auto *delegate = qobject_cast<CutTextTipDelegate *>(table->itemDelegate());
    if (delegate) {
        delegate->set_measure_once(true);
    }
    if (!resize_by_distinct_texts(table)) {
        table->resizeColumnsToContents();
    }
    if (delegate) {
        delegate->set_measure_once(false);
    }
    finish_sized_fill(table, false);
}

void finish_measured_fill(QTableWidget *table, const QVector<int> &content_widths)
{
    QHeaderView *header = table->horizontalHeader();
    header->setStretchLastSection(false);
    const int columns = std::min(table->columnCount(), static_cast<int>(content_widths.size()));
    for (int column = 0; column < columns; ++column) {
        if (!header->isSectionHidden(column)) {
            size_column(table, column, content_widths.at(column));
        }
    }
    finish_sized_fill(table, true);
}

QString capped_note(int shown, qint64 matched)
{
    if (matched <= shown) {
        return {};
    }
    // Grouped as the totals write their counts: "из 1 303".
    return QStringLiteral("(показаны последние %1 из %2)")
        .arg(format_mileage(QVariant(shown)), format_mileage(QVariant(matched)));
}

void show_capped_note(QLabel *line, int shown, qint64 matched)
{
    const QString note = capped_note(shown, matched);
    line->setText(note);
    line->setVisible(!note.isEmpty());
}

QString totals_text(double total, qint64 count, const QStringList &parts)
{
    QStringList all{QStringLiteral("Всего: ") + format_currency(total),
                    QStringLiteral("записей: ") + format_mileage(QVariant(count))};
    all.append(parts);
    return all.join(QStringLiteral(" · "));
}

QString cell_text(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

int selected_row(const QTableWidget *table)
{
    const QItemSelectionModel *selection = table->selectionModel();
    if (!selection) {
        return -1;
    }
    const int current = table->currentRow();
    if (current >= 0 && selection->isRowSelected(current, QModelIndex())) {
        return current;
    }
    const QModelIndexList rows = selection->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

std::optional<qint64> selected_row_id(const QTableWidget *table)
{
    const int row = selected_row(table);
    if (row < 0 || !table->item(row, 0)) {
        return std::nullopt;
    }
    return table->item(row, 0)->text().toLongLong();
}

bool select_row_with_id(QTableWidget *table, qint64 id)
{
    const QString text = QString::number(id);
    for (int row = 0; row < table->rowCount(); ++row) {
        if (cell_text(table, row, 0) == text) {
            table->setCurrentCell(row, 1);
            table->selectRow(row);
            return true;
        }
    }
    return false;
}

} // namespace record_table
