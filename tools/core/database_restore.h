#pragma once

#include "store/busy_timeout.h"
#include "tools/core/backup_writer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>

namespace SQLite {
class Database;
}

// Putting a backup's content into the program's database file. The backup
// is opened read-only and checked under a read transaction that stays open
// until the object goes: the copy reads the very content that was checked,
// and no other connection can change the file in between. The object may be
// made on one thread and copied from on another, used by one at a time.
class DatabaseRestore
{
public:
    // As long as the store waits for a busy database file.
    static constexpr int default_busy_timeout_ms = sql::busy_timeout_ms;

    // Opens `source` without changing it and checks that it is a sound
    // database of the program: it passes SQLite's integrity check (or is a
    // copy the program checked as it wrote it, whose bytes still give the
    // digest recorded then, see FileDigest), SchemaCheck (a known version,
    // every table declared as that version declares it, nothing foreign)
    // and ContentCheck (values of their kind, no reference to a missing
    // record). Throws std::runtime_error with a readable
    // reason. `progress` is asked now and then with -1 (the check has no
    // share to tell); a stop through it throws BackupWriter::Stopped, also
    // while a lock on the file is waited for.
    explicit DatabaseRestore(const QString &source, const BackupWriter::Progress &progress = {});
    ~DatabaseRestore();

    DatabaseRestore(const DatabaseRestore &) = delete;
    DatabaseRestore &operator=(const DatabaseRestore &) = delete;

    // Replaces the whole content of the database at `target` with the
    // checked file's through SQLite's online backup, in one write transaction
    // on `target`; `target` keeps its journal mode and takes the backup's
    // page size. A writer holding `target` makes it wait up to
    // `busy_timeout_ms` and then fail. Throws std::runtime_error, or
    // SQLite::Exception with SQLite's result code; `target` is
    // unchanged then, also after a stop through `progress`
    // (BackupWriter::Stopped).
    //
    // With Journal::off the pages go straight into `target`, without SQLite's
    // rollback journal (which writes the old content once more and syncs):
    // a failure or a stop may leave `target` half-written, so only a caller
    // with a way back asks for it (RestoreMarker). Where both files keep the
    // rollback journal, the backup's bytes are then written over the live
    // file's under its exclusive lock (through SQLite's own handles on both,
    // whose locks a descriptor of ours would drop), its change counter going
    // on from the live file's so that other connections drop their caches.
    //
    // `expected_start`, when given, is the first 100 bytes (the header) the
    // target of the rollback journal must still begin with, checked under
    // its lock before anything is written: TargetChanged is thrown
    // otherwise, `target` unchanged. A target in WAL mode is not checked.
    enum class Journal
    {
        rollback,
        off,
    };
    void copy_into(const QString &target, int busy_timeout_ms = default_busy_timeout_ms,
                   const BackupWriter::Progress &progress = {}, Journal journal = Journal::rollback,
                   const QByteArray &expected_start = {}) const;

    // The live file was written after the copy it was expected to match.
    class TargetChanged : public std::runtime_error
    {
    public:
        TargetChanged();
    };

    // Checks `source` and copies it into `target`.
    static void restore(const QString &source, const QString &target, int busy_timeout_ms = default_busy_timeout_ms);

    // Whether both paths name one existing file.
    static bool same_file(const QString &a, const QString &b);
    static QString same_file_reason();

private:
    // The byte copy of Journal::off; false (nothing written) where either
    // file is in WAL mode, for the online backup to do it.
    bool copy_bytes_into(SQLite::Database &to, const BackupWriter::BusyWait &wait,
                         const BackupWriter::Progress &progress, const QByteArray &expected_start) const;

    QString source_;
    std::unique_ptr<SQLite::Database> db_;
};
