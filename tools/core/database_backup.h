#pragma once

#include "tools/core/backup_writer.h"

#include <QDateTime>
#include <QString>

// The program's backup files: "trelvix_backup_YYYYMMDD_HHMMSS.db" in the
// "backups" folder of the data folder.
class DatabaseBackup
{
public:
    static QString file_name(const QDateTime &moment);

    // Copies the database into `backups_folder` (created when missing) under
    // the name of the current local time, replacing a backup of the same
    // second. Returns the new file's full path; throws as
    // BackupWriter::copy_database does (BackupWriter::Stopped after a stop
    // through `progress`). The source is checked beside the copy (SQLite's
    // quick check); a copy of a sound source carries the digest of its bytes
    // (FileDigest), one of a damaged source is made all the same, without.
    static QString create(const QString &database_path, const QString &backups_folder,
                          const BackupWriter::Progress &progress = {});
};
