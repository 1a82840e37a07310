#pragma once

#include "tools/core/backup_writer.h"

#include <QString>

class DatabaseRestore;

// The way back of a restore whose page copy writes the live file without
// SQLite's rollback journal: the safety copy made just before it. A marker
// file beside the database names that copy for as long as the live file may
// be half-written; a failed or stopped copy puts the safety copy back at
// once, and a killed one is put back at the next start (recover()).
class RestoreMarker
{
public:
    // ".<database file name>.restoring" beside the database.
    static QString marker_path(const QString &database_path);

    // Copies `checked`'s content into the database at `database_path`
    // without the rollback journal, `safety_copy` being the way back (see
    // above). A live file written since the safety copy was made is copied
    // there again first (the check is made under the page copy's lock). Throws what the copy threw
    // (BackupWriter::Stopped on a stop) once the safety copy is back in place; std::runtime_error when the marker
    // cannot be written (nothing is changed then) or the safety copy cannot be put back (the marker stays for the next
    // start).
    static void copy_with_way_back(const DatabaseRestore &checked, const QString &database_path,
                                   const QString &safety_copy, const BackupWriter::Progress &progress = {});

    // At start, before the database is opened: when a killed restore left its
    // marker, the safety copy it names replaces the database file whole.
    // Returns whether it did; a failure is logged and the file left as it is.
    static bool recover(const QString &database_path);
};
