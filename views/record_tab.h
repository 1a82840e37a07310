#pragma once

#include "views/tab_base.h"

#include <functional>

class QTableWidget;

// The add, edit and delete flows the record tabs share: a record dialog
// opened for a new record or for the selected row's id (kept in the hidden
// column 0), a confirmed delete, and after every change the tab's refresh,
// its own follow-up (after_change) and a status message.
class RecordTab : public TabBase
{
    Q_OBJECT

public:
    using TabBase::TabBase;

protected:
    // After a saved or deleted record.
    void finish_change(const QString &status_text);

    // What else follows a change once the tab has refreshed (other tabs'
    // signals, the tab's own lists); nothing by default.
    virtual void after_change() {}

    template <typename Dialog> void add_record(const QString &status_text)
    {
        if (run_record_dialog<Dialog>(std::nullopt)) {
            finish_change(status_text);
        }
    }

    // Without a selected row, the warning `no_row_text` and nothing else.
    template <typename Dialog>
    void edit_record(QTableWidget *table, const QString &no_row_text, const QString &status_text)
    {
        const OptionalId id = picked_id(table, no_row_text);
        if (id && run_record_dialog<Dialog>(id)) {
            finish_change(status_text);
        }
    }

    // Asks `question(row)` about the selected row; on Yes runs `remove(id)`
    // guarded, and reports `status_text` only when it succeeded.
    void delete_record(QTableWidget *table, const QString &no_row_text, const std::function<QString(int row)> &question,
                       const std::function<void(qint64)> &remove, const QString &status_text);

    // The selected row's id; without a selected row, the warning
    // `no_row_text` ("Ошибка") and no id.
    OptionalId picked_id(QTableWidget *table, const QString &no_row_text);
};
