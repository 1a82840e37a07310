#include "tools/core/database_backup.h"

#include "domain/clock.h"
#include "tools/core/backup_names.h"
#include "tools/core/backup_writer.h"

#include <QDir>
#include <QFile>

#include <filesystem>
#include <stdexcept>
#include <system_error>

QString DatabaseBackup::file_name(const QDateTime &moment)
{
    return backup_names::file_name(backup_names::manual_prefix(), moment);
}

QString DatabaseBackup::create(const QString &database_path, const QString &backups_folder,
                               const BackupWriter::Progress &progress)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(backups_folder).toStdString()), error);
    if (error) {
        throw std::runtime_error(
            QStringLiteral("не удалось создать папку %1: %2")
                .arg(QDir::toNativeSeparators(backups_folder), QString::fromLocal8Bit(error.message().c_str()))
                .toStdString());
    }
    const QString target = QDir(backups_folder).filePath(file_name(Clock::now()));
    // Checked beside the copy, as the daily copy is: a sound copy carries the
    // digest that lets its restore skip the check of every page; a damaged
    // database is still copied, without it.
    BackupWriter::copy_database(database_path, target, progress, BackupWriter::quick_check,
                                BackupWriter::OnStop::remove_copy, BackupWriter::OnProblem::keep_unrecorded);
    return target;
}
