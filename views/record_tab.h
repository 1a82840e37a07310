#pragma once

#include "store/store_error.h"
#include "views/tab_base.h"

#include <QVariant>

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

    // Asks `question(row)` about the selected row; on Yes runs
    // `remove(id, version)` guarded, with the version of the record as the
    // row lists it (record_columns::row_version), and reports `status_text`
    // only when it succeeded. A record another user changed or removed since
    // the list was read is not removed: the tab says so and reads the list
    // again, where the record shows as it now is (still chosen) or is gone.
    using Removal = std::function<void(qint64 id, const QVariant &read_version)>;
    void delete_record(QTableWidget *table, const QString &no_row_text, const std::function<QString(int row)> &question,
                       const Removal &remove, const QString &status_text);

    // Says why a record was not removed (another user's change or removal)
    // and reads the list again.
    void report_refused_removal(StoreError::Kind kind);

    // The selected row's id; without a selected row, the warning
    // `no_row_text` ("Ошибка") and no id.
    OptionalId picked_id(QTableWidget *table, const QString &no_row_text);
};
