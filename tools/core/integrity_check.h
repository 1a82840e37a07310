#pragma once

#include "tools/core/backup_writer.h"

#include <QString>

namespace SQLite {
class Database;
}

// SQLite's integrity check of a whole database file, shared out over
// connections on threads of their own: `PRAGMA integrity_check(table)` for
// each table (its pages, its rows against its indexes, its constraints) and
// one `PRAGMA quick_check` of the whole file (every page, the free list, no
// page used twice or by nothing). Together they check what one
// `PRAGMA integrity_check` does, in the time of the largest table's part.
class IntegrityCheck
{
public:
    // Below this size the whole check takes a tenth of a second or so, and
    // starting the threads and their connections costs more than they save.
    static constexpr long long smallest_shared_bytes = 32LL << 20;

    // The first problem found, empty when there is none. `held` is a
    // connection to `path` inside a read transaction: it keeps writers off,
    // so every connection sees the content `held` sees. A file in WAL mode
    // (whose writers a reader does not hold off), a small file or a single
    // processor gets the one check on `held` instead. Throws SQLite::Exception for a file
    // SQLite cannot read, BackupWriter::Stopped once `progress` (asked now
    // and then with -1, only on the calling thread) says to stop.
    //
    // Depth::quick is SQLite's quick check shared out alike: each table's own
    // quick check (its pages and its indexes', its rows' constraints), and
    // beside them the count of the whole file's pages that its quick check
    // makes (each page in one b-tree or on the free list).
    enum class Depth
    {
        full,
        quick,
    };
    static QString first_problem(const QString &path, SQLite::Database &held, const BackupWriter::Progress &progress,
                                 Depth depth = Depth::full);
};
