#include "tools/backup_action.h"

#include "app/user_prompt.h"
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
            failure = QString::fromUtf8(error.what());
        }
    }
    if (failure) {
        qWarning().noquote() << "create_backup" << *failure;
        UserPrompt::warning(parent, QStringLiteral("Ошибка"),
                            QStringLiteral("Ошибка при создании резервной копии: ") + *failure);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Резервная копия создана: ") + path);
}
