#pragma once

#include "tools/core/backup_names.h"
#include "tools/core/backup_writer.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The daily copy the program makes by itself at start: "trelvix_auto_" and
// the moment, in "backups"; the newest copies are kept, the user's own
// backups ("trelvix_backup_…") are never touched. On a server the day's copy
// is pg_dump's ("….dump"), kept by the same rule among the dumps.
class AutoBackup
{
public:
    static constexpr int kept_copies = 14;

    // Whether an automatic copy made on `day` is in `folder` (by its name):
    // a copy of the file, or a server's dump with backup_names::dump_suffix().
    static bool made_on(const QString &folder, const QDate &day,
                        const QString &suffix = backup_names::database_suffix());

    // Makes today's copy unless one exists, then removes the automatic copies
    // beyond the newest 14 dated at or before now; later-dated copies stay.
    // Returns the new copy's path, or nothing when today's copy was there.
    // Throws when the copy could not be made or fails its integrity check
    // (the database is damaged); no older copy is removed then. A stop
    // through `progress` throws BackupWriter::Stopped and leaves no new copy:
    // its half-written temporary file is left to the next start's clean-up
    // (the stop is a quit, which should not wait for it).
    static std::optional<QString> run(const QString &database_path, const QString &backups_folder,
                                      const BackupWriter::Progress &progress = {});

    // Removes the automatic copies of `newest`'s kind (its suffix) beyond
    // the newest 14 dated at or before `now`: `newest` itself always stays
    // and counts, later-dated copies neither count nor go.
    static void remove_old_copies(const QString &folder, const QString &newest, const QDateTime &now);

    // The status bar's text for a failure of `run`.
    static QString failure_text(const QString &reason);
};
