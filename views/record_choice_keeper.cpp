#include "views/record_choice_keeper.h"

#include "views/record_table.h"

#include <QItemSelectionModel>
#include <QTableWidget>
#include <QTimer>

void RecordChoiceKeeper::install(QTableWidget *table)
{
    if (table->findChild<RecordChoiceKeeper *>(QString(), Qt::FindDirectChildrenOnly) == nullptr) {
        new RecordChoiceKeeper(table);
    }
}

void RecordChoiceKeeper::restore(QTableWidget *table)
{
    auto *keeper = table->findChild<RecordChoiceKeeper *>(QString(), Qt::FindDirectChildrenOnly);
    if (keeper) {
        keeper->select_chosen();
    } else {
        table->clearSelection();
    }
}

RecordChoiceKeeper::RecordChoiceKeeper(QTableWidget *table) : QObject(table), table_(table)
{
    QAbstractItemModel *model = table->model();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RecordChoiceKeeper::note_fill);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &RecordChoiceKeeper::note_fill);
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &RecordChoiceKeeper::note_fill);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, &RecordChoiceKeeper::note_fill);
    connect(model, &QAbstractItemModel::dataChanged, this, &RecordChoiceKeeper::note_fill);
    // The selection model connects to the model anew, after the connections
    // above: a fill that removes the chosen row is noticed before the
    // selection follows the removal. The table keeps its selection model.
    QItemSelectionModel *selection = table->selectionModel();
    selection->setModel(nullptr);
    selection->setModel(model);
    connect(selection, &QItemSelectionModel::selectionChanged, this, &RecordChoiceKeeper::note_selection);
    note_selection();
}

void RecordChoiceKeeper::note_fill()
{
    if (filling_) {
        return;
    }
    filling_ = true;
    // Fills run to their end without the event loop; a fill that never
    // reaches finish_fill stops counting as one here.
    QTimer::singleShot(0, this, [this] { filling_ = false; });
}

void RecordChoiceKeeper::note_selection()
{
    if (filling_) {
        return;
    }
    const std::optional<qint64> id = record_table::selected_row_id(table_);
    chosen_id_ = id ? QVariant(*id) : QVariant();
}

void RecordChoiceKeeper::select_chosen()
{
    filling_ = false;
    const QVariant chosen = chosen_id_;
    table_->clearSelection();
    if (chosen.isNull()) {
        return;
    }
    const QString id_text = QString::number(chosen.toLongLong());
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (record_table::cell_text(table_, row, 0) == id_text) {
            table_->selectRow(row);
            return;
        }
    }
    chosen_id_ = QVariant();
}
