#include "tools/backup_action.h"

#include "app/base/user_prompt.h"
#include "tools/copy_progress_dialog.h"
#include "tools/core/copy_job.h"
#include "tools/core/database_backup.h"

#include <QDebug>

void BackupAction::run(QWidget *parent, const QString &database_path, const QString &backups_folder)
{
    QString path;
    // A child of the window, which stops it when it closes.
    CopyJob job(
        [&](const BackupWriter::Progress &progress) {
            path = DatabaseBackup::create(database_path, backups_folder, progress);
        },
        parent ? parent->window() : nullptr);
    CopyProgressDialog::run(parent, job, QStringLiteral("Создание резервной копии…"));
    if (job.was_stopped()) {
        return;
    }
    if (const auto &failure = job.failure()) {
        qWarning().noquote() << "create_backup" << job.failure_detail();
        UserPrompt::warning(parent, QStringLiteral("Ошибка"),
                            QStringLiteral("Ошибка при создании резервной копии: ") + *failure);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Резервная копия создана: ") + path);
}
