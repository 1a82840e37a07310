/*
 * Selects a row as keyboard focus enters the table, ahead of the table's own handling of the
 * event, which is then passed on unconsumed.
 */
#include "views/tab_focus_row.h"

#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QTableWidget>

TabFocusRow::TabFocusRow(QTableWidget *table) : QObject(table), table_(table) {}

void TabFocusRow::install(QTableWidget *table)
{
    table->installEventFilter(new TabFocusRow(table));
}

bool TabFocusRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == table_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const QItemSelectionModel *selection = table_->selectionModel();
        // Focus arriving by mouse click or window activation has another reason and leaves the
        // selection alone.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && selection &&
            !selection->hasSelection() && table_->rowCount() > 0) {
            const int current = table_->currentRow();
            // currentRow() is -1 without a current cell.
            table_->selectRow(current >= 0 && !table_->isRowHidden(current) ? current : 0);
        }
    }
    return QObject::eventFilter(watched, event);
}
