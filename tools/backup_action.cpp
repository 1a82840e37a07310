/*
 * Makes a backup as a job with a progress dialog and tells the user how it went. The overload
 * taking a DatabaseManager chooses the way: with a server address it goes to run_dump(), otherwise
 * to the run() that copies a file. Both follow the same steps: the job fills in `path`, and the
 * path is shown only once a stop and a failure have been ruled out. A stopped job ends without a
 * message.
 */
#include "tools/backup_action.h"

#include "app/base/user_prompt.h"
#include "store/database_manager.h"
#include "tools/copy_progress_dialog.h"
#include "tools/core/backup_names.h"
#include "tools/core/copy_job.h"
#include "tools/core/database_backup.h"
#include "tools/core/server_dump.h"

#include <QDebug>

void BackupAction::run(QWidget *parent, const QString &database_path, const QString &backups_folder)
{
    // Declared before `job` because the job's function writes to it through a reference: locals
    // are destroyed in reverse order, so `path` outlives the job.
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

void BackupAction::run_dump(QWidget *parent, const ServerAddress &server, const QString &backups_folder)
{
    QString path;
    CopyJob job(
        [&](const BackupWriter::Progress &progress) {
            path = ServerDump::create(server, backups_folder, backup_names::manual_prefix(), progress);
        },
        parent ? parent->window() : nullptr);
    CopyProgressDialog::run(parent, job, QStringLiteral("Создание резервной копии данных сервера…"));
    if (job.was_stopped()) {
        return;
    }
    if (const auto &failure = job.failure()) {
        qWarning().noquote() << "create_backup" << server.description() << job.failure_detail();
        UserPrompt::warning(parent, QStringLiteral("Ошибка"),
                            QStringLiteral("Ошибка при создании резервной копии: ") + *failure);
        return;
    }
    UserPrompt::information(parent, QStringLiteral("Успех"), QStringLiteral("Резервная копия создана: ") + path);
}

void BackupAction::run(QWidget *parent, const DatabaseManager &db, const QString &backups_folder)
{
    // Tested first because db_path() is used only for data kept in a file; a server's data goes to
    // the dump instead.
    if (const std::optional<ServerAddress> server = db.server_address()) {
        run_dump(parent, *server, backups_folder);
        return;
    }
    run(parent, db.db_path(), backups_folder);
}
