#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

struct sqlite3;

namespace SQLite {
class Database;
}

// Copies an SQLite database file under SQLite's control (a read transaction
// that holds writers off, or its online backup for a file in WAL mode), so
// the copy is a consistent database even while another connection is writing
// or a crashed writer left a hot journal (it is rolled back first).
class BackupWriter
{
public:
    // Told the share of the copy done, 0 to 100, now and then (-1 while it
    // waits for a busy file); answers whether to go on. An empty one is
    // never asked.
    using Progress = std::function<bool(int percent)>;

    // A copy given up because its progress said to stop.
    class Stopped : public std::runtime_error
    {
    public:
        Stopped() : std::runtime_error("копирование прервано") {}
    };

    // Copies the database at `source` to `target`, replacing a file there.
    // The copy is written under a temporary name beside `target` and renamed
    // only once complete, carrying the source's modification and access times
    // and permission bits. A missing source is an error, never an empty
    // copy. Throws std::runtime_error with a readable message, or
    // SQLite::Exception with SQLite's result code; on failure
    // `target` is as it was and no temporary file is left. A stop through
    // `progress` throws Stopped, also while waiting for a busy file.
    //
    // `check`, when given, checks the source on the copy's read transaction,
    // so it checks the very content copied, on a thread of its own beside the
    // byte copy (after the page copy of a file in WAL mode). It answers a
    // problem, or an empty text for none. With OnProblem::refuse_copy a
    // problem keeps the copy from `target` and is thrown as
    // std::runtime_error (Stopped when `progress` says to stop, the check
    // having been interrupted); with keep_unrecorded the copy is kept without
    // a digest, and the problem logged. A stop asked through
    // the calling thread's StatementInterrupt reaches the check too. A copy
    // that passed its check carries the digest of its bytes (FileDigest).
    //
    // `on_stop` says what a stop does with the half-written temporary file:
    // it goes at once, or it is left to the next start's clean-up
    // (BackupCatalog::remove_leftovers), so a quit does not wait for the
    // system to free a large file's blocks.
    using Check = std::function<QString(SQLite::Database &source)>;
    enum class OnStop
    {
        remove_copy,
        leave_for_next_start,
    };
    enum class OnProblem
    {
        refuse_copy,
        keep_unrecorded,
    };
    static void copy_database(const QString &source, const QString &target, const Progress &progress = {},
                              const Check &check = {}, OnStop on_stop = OnStop::remove_copy,
                              OnProblem on_problem = OnProblem::refuse_copy);

    // The check the copies of the program's own database get beside them:
    // SQLite's quick check of every page, shared out over threads
    // (IntegrityCheck); a stop reaches it through the calling thread's
    // StatementInterrupt. A problem, in words, or an empty text.
    static QString quick_check(SQLite::Database &source);

    // Waits for a busy database file on `connection` like SQLite's own busy
    // timeout, but gives up as soon as `progress` says to stop. Installed for
    // the life of the object; the connection must outlive it.
    class BusyWait
    {
    public:
        BusyWait(sqlite3 *connection, const Progress &progress, int timeout_ms);
        ~BusyWait();
        BusyWait(const BusyWait &) = delete;
        BusyWait &operator=(const BusyWait &) = delete;

        // Whether the last wait ended because of a stop.
        bool stopped() const { return stopped_; }

    private:
        static int on_busy(void *self, int count);

        sqlite3 *connection_;
        const Progress &progress_;
        int timeout_ms_;
        bool stopped_ = false;
    };
};
