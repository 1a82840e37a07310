#include "tools/restore_action.h"

#include "app/user_prompt.h"
#include "store/database_manager.h"
#include "store/store_error_text.h"
#include "tools/busy_cursor.h"
#include "tools/database_backup.h"
#include "tools/database_restore.h"
#include "tools/restore_dialog.h"

#include <QDebug>
#include <QDir>

#include <exception>
#include <memory>
#include <optional>

namespace {

const QString failure_lead = QStringLiteral("Ошибка при восстановлении из резервной копии: ");

void report_failure(QWidget *parent, const QString &message)
{
    UserPrompt::warning(parent, QStringLiteral("Ошибка"), failure_lead + message);
}

// The box's words for a failure; the log keeps the error's own message.
QString described(const std::exception &error)
{
    qWarning().noquote() << "restore_backup" << QString::fromUtf8(error.what());
    return StoreErrorText::for_user(error);
}

} // namespace

bool RestoreAction::run(QWidget *parent, DatabaseManager &db, const QString &backups_folder,
                        const std::function<void()> &refresh)
{
    QString source;
    {
        RestoreDialog dialog(parent, backups_folder);
        if (dialog.exec() != QDialog::Accepted) {
            return false;
        }
        source = dialog.chosen_path();
    }

    if (DatabaseRestore::same_file(source, db.db_path())) {
        qWarning().noquote() << "restore_backup" << DatabaseRestore::same_file_reason();
        report_failure(parent, DatabaseRestore::same_file_reason());
        return false;
    }
    // Held open until the copy, so the file copied is the one checked.
    std::unique_ptr<DatabaseRestore> checked;
    try {
        const BusyCursor busy;
        checked = std::make_unique<DatabaseRestore>(source);
    } catch (const std::exception &error) {
        report_failure(parent, described(error));
        return false;
    }

    const QString question =
        QStringLiteral("Текущие данные программы будут заменены данными из файла\n%1\n\n"
                       "Перед заменой копия текущих данных будет сохранена в папке backups.\n\nПродолжить?")
            .arg(QDir::toNativeSeparators(source));
    if (UserPrompt::warning_question(parent, QStringLiteral("Подтверждение восстановления"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        return false;
    }

    QString safety_copy;
    std::optional<QString> failure;
    {
        const BusyCursor busy;
        try {
            safety_copy = DatabaseBackup::create(db.db_path(), backups_folder);
        } catch (const std::exception &error) {
            failure = QStringLiteral("не удалось сохранить копию текущих данных: ") + described(error);
        }
        if (!failure) {
            try {
                checked->copy_into(db.db_path());
            } catch (const std::exception &error) {
                failure = described(error);
            }
        }
    }
    if (failure) {
        report_failure(parent, *failure);
        return false;
    }

    // A copy made by an older version lacks what later versions add at start.
    // Should that fail, the data from just before goes back in place.
    try {
        db.init_database();
    } catch (const std::exception &error) {
        failure = described(error);
        try {
            DatabaseRestore(safety_copy).copy_into(db.db_path());
            db.init_database();
            failure = *failure + QStringLiteral("\nПрежние данные возвращены из копии ") +
                      QDir::toNativeSeparators(safety_copy);
        } catch (const std::exception &second) {
            failure = *failure + QStringLiteral("\nНе удалось вернуть прежние данные: ") + described(second) +
                      QStringLiteral("\nКопия прежних данных: ") + QDir::toNativeSeparators(safety_copy);
        }
    }
    if (refresh) {
        refresh();
    }
    if (failure) {
        report_failure(parent, *failure);
        return false;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"),
                            QStringLiteral("Данные восстановлены из резервной копии: ") +
                                QDir::toNativeSeparators(source) + QStringLiteral("\nКопия прежних данных: ") +
                                QDir::toNativeSeparators(safety_copy));
    return true;
}
