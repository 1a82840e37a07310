#include "tools/backup_action.h"

#include "app/user_prompt.h"
#include "store/store_error_text.h"
#include "tools/busy_cursor.h"
#include "tools/database_backup.h"

#include <QDebug>

#include <exception>
#include <optional>

void BackupAction::run(QWidget *parent, const QString &database_path, const QString &backups_folder)
{
    QString path;
    std::optional<QString> failure;
    {
        const BusyCursor busy;
        try {
            path = DatabaseBackup::create(database_path, backups_folder);
        } catch (const std::exception &error) {
            qWarning().noquote() << "create_backup" << QString::fromUtf8(error.what());
            failure = StoreErrorText::for_user(error);
        }
    }
    if (failure) {
        UserPrompt::warning(parent, QStringLiteral("Ошибка"),
                            QStringLiteral("Ошибка при создании резервной копии: ") + *failure);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Резервная копия создана: ") + path);
}
