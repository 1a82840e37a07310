#include "views/record_tab.h"

#include "app/base/user_prompt.h"
#include "views/record_table.h"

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
                              const std::function<QString(int row)> &question,
                              const std::function<void(qint64)> &remove, const QString &status_text)
{
    const OptionalId id = picked_id(table, no_row_text);
    if (!id) {
        return;
    }
    if (!UserPrompt::confirm_deletion(this, question(record_table::selected_row(table)))) {
        return;
    }
    if (run_guarded([&] { remove(*id); })) {
        finish_change(status_text);
    }
}
