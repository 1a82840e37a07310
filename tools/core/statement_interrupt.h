#pragma once

#include <atomic>
#include <mutex>
#include <vector>

struct sqlite3;

// Lets a stop asked on one thread cut short the SQLite statement a copy's
// worker thread is running. SQLite's progress handler is not asked inside
// its integrity and quick checks (each runs within one step), so a check of
// a large file would otherwise be heard only once it is done;
// sqlite3_interrupt is, and it may be called from any thread.
class StatementInterrupt
{
public:
    StatementInterrupt() = default;
    StatementInterrupt(const StatementInterrupt &) = delete;
    StatementInterrupt &operator=(const StatementInterrupt &) = delete;

    // From any thread: interrupts the statements running under its watches
    // now, and marks every later one as to be given up.
    void interrupt();
    bool interrupted() const { return interrupted_.load(); }

    // The one installed for the calling thread (see Current), or nullptr.
    static StatementInterrupt *current();

    // Installs `interrupt` for the calling thread for the life of the object.
    class Current
    {
    public:
        explicit Current(StatementInterrupt *interrupt);
        ~Current();
        Current(const Current &) = delete;
        Current &operator=(const Current &) = delete;

    private:
        StatementInterrupt *previous_;
    };

    // While it lives, the calling thread's interrupt (if any) reaches
    // `connection`; one interrupt may watch connections on several threads.
    // SQLite forgets an interrupt that comes before a statement starts, so
    // the caller asks interrupted() after making the watch and before each
    // statement.
    class Watch
    {
    public:
        explicit Watch(sqlite3 *connection);
        ~Watch();
        Watch(const Watch &) = delete;
        Watch &operator=(const Watch &) = delete;

        bool interrupted() const { return interrupt_ && interrupt_->interrupted(); }

    private:
        StatementInterrupt *interrupt_;
        sqlite3 *connection_;
    };

private:
    std::atomic<bool> interrupted_{false};
    std::mutex mutex_;
    std::vector<sqlite3 *> watched_;
};
