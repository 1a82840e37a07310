/*
 * Adds the switch and the restore button to a tab's button row and, after each fill, greys the
 * rows from a given index on and remembers that index, by which rows are later told apart as
 * active or removed.
 */
#include "views/fleet/removed_rows.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFont>
#include <QPushButton>
#include <QTableWidget>

#include <climits>

RemovedRows::RemovedRows(QWidget *parent, QBoxLayout *row, const QString &name)
{
    auto *show = new QCheckBox(QStringLiteral("Показать удалённые"), parent);
    show->setObjectName(QStringLiteral("show_removed_") + name);
    auto *restore = new QPushButton(QStringLiteral("♻️ Восстановить"), parent);
    restore->setObjectName(QStringLiteral("restore_") + name + QStringLiteral("_button"));
    restore->setVisible(false);
    // The restore button follows the switch by itself, without waiting for the tab to refresh.
    QObject::connect(show, &QCheckBox::toggled, restore, &QWidget::setVisible);
    row->addWidget(show);
    row->addWidget(restore);
    show_ = show;
    restore_ = restore;
    // Until the first mark no row of a table counts as removed.
    first_removed_ = INT_MAX;
}

bool RemovedRows::shown() const
{
    return show_->isChecked();
}

void RemovedRows::mark(QTableWidget *table, int first_removed)
{
    first_removed_ = first_removed;
    const QColor grey = table->palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = first_removed; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // A cell without an item yields null and is skipped.
            if (QTableWidgetItem *item = table->item(row, column)) {
                // Replaces any colour the fill gave the cell, such as that of a document date.
                item->setForeground(grey);
                QFont font = item->font();
                font.setItalic(true);
                item->setFont(font);
                item->setToolTip(QStringLiteral("Удалено: «Восстановить» вернёт его в список"));
            }
        }
    }
}
