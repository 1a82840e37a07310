/*
 * Carries out the delete flow the record tabs share and the steps that follow any successful
 * change. A delete takes the id and version from the selected row, asks the user, and runs the
 * tab's removal inside run_guarded. It then ends in a refusal, which warns and rereads the list,
 * in finish_change, or, when the guarded call fails, with no refresh or status message.
 */
#include "views/record_tab.h"

#include "app/base/user_prompt.h"
#include "store/store_error.h"
#include "views/record_columns.h"
#include "views/record_table.h"

#include <optional>

void RecordTab::finish_change(const QString &status_text)
{
    refresh();
    after_change();
    Q_EMIT status_message(status_text);
}

OptionalId RecordTab::picked_id(QTableWidget *table, const QString &no_row_text)
{
    const OptionalId id = record_table::selected_row_id(table);
    if (!id) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), no_row_text);
    }
    return id;
}

void RecordTab::delete_record(QTableWidget *table, const QString &no_row_text,
                              const std::function<QString(int row)> &question, const Removal &remove,
                              const QString &status_text)
{
    const OptionalId id = picked_id(table, no_row_text);
    if (!id) {
        return;
    }
    // Row and version are read before the question opens, so they belong to the same listing as
    // the id.
    const int row = record_table::selected_row(table);
    const QVariant version = record_columns::row_version(table, row);
    if (!UserPrompt::confirm_deletion(this, question(row))) {
        return;
    }
    std::optional<StoreError::Kind> refused;
    const bool removed = run_guarded([&] {
        try {
            remove(*id, version);
        } catch (const StoreError &error) {
            // Just these two kinds are handled here; any other store error goes on to run_guarded.
            if (error.kind() != StoreError::Kind::record_changed && error.kind() != StoreError::Kind::record_deleted) {
                throw;
            }
            refused = error.kind();
        }
    });
    // Tested before `removed`: a refusal is caught inside the guarded call, which therefore ends
    // without an exception although nothing was deleted.
    if (refused) {
        report_refused_removal(*refused);
        return;
    }
    if (removed) {
        finish_change(status_text);
    }
}

void RecordTab::report_refused_removal(StoreError::Kind kind)
{
    if (kind == StoreError::Kind::record_changed) {
        UserPrompt::warning(this, QStringLiteral("Запись изменена"),
                            StoreError::record_changed_text() +
                                QStringLiteral("\n\nЗапись не удалена. Список обновлён: посмотрите, что изменилось, "
                                               "и удалите её снова, если она не нужна."));
    } else {
        // From delete_record only record_deleted gets here.
        UserPrompt::warning(this, QStringLiteral("Ошибка"), StoreError::record_deleted_text());
    }
    // The record as it now is, or its row gone; nothing else was written here.
    refresh();
}
