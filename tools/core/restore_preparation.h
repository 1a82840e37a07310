#pragma once

#include "tools/core/backup_writer.h"

#include <QString>

#include <memory>
#include <stdexcept>

class DatabaseRestore;

// What a restore needs before it replaces the data, made at once on two
// threads: the check of the chosen backup (DatabaseRestore) and the safety
// copy of the live data into the backups folder, the way back. The copy is
// made before the user confirms; RestoreMarker::copy_with_way_back makes it
// again should the live file be written in between.
class RestorePreparation
{
public:
    // The safety copy could not be made; the check's result is not known.
    class SafetyCopyFailed : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Checks `source` and copies `database_path` into `backups_folder`.
    // Throws what the check throws (the safety copy is then removed), or
    // SafetyCopyFailed; BackupWriter::Stopped once `progress` (asked with -1
    // only, from both threads) says to stop, nothing left behind.
    RestorePreparation(const QString &source, const QString &database_path, const QString &backups_folder,
                       const BackupWriter::Progress &progress = {});
    ~RestorePreparation();

    RestorePreparation(const RestorePreparation &) = delete;
    RestorePreparation &operator=(const RestorePreparation &) = delete;

    const DatabaseRestore &checked() const { return *checked_; }
    const QString &safety_copy() const { return safety_copy_; }

    // The restore is not made (the user said no): the safety copy goes.
    void discard();

private:
    std::unique_ptr<DatabaseRestore> checked_;
    QString safety_copy_;
};
