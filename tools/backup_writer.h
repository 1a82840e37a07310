#pragma once

#include <QString>

// Copies an SQLite database file under SQLite's control (a read transaction
// that holds writers off, or its online backup for a file in WAL mode), so
// the copy is a consistent database even while another connection is writing
// or a crashed writer left a hot journal (it is rolled back first).
class BackupWriter
{
public:
    // Copies the database at `source` to `target`, replacing a file there.
    // The copy is written under a temporary name beside `target` and renamed
    // only once complete, carrying the source's modification and access times
    // and permission bits. A missing source is an error, never an empty
    // copy. Throws std::runtime_error with a readable message, or
    // SQLite::Exception with SQLite's result code; on failure
    // `target` is as it was and no temporary file is left.
    static void copy_database(const QString &source, const QString &target);
};
