#pragma once

#include <QString>

#include <sys/types.h>

// Another process holding SQLite's write lock on a database file: a forked
// child with a connection of its own that begins a transaction and waits.
// The child runs no Qt code, only SQLiteCpp, and ends with _exit. (The test
// process has one thread, also with a main window up, so the child inherits
// no lock held by another thread.)
class LockHolder
{
public:
    enum class Kind
    {
        immediate, // BEGIN IMMEDIATE: no other writer; readers go on
        exclusive, // BEGIN EXCLUSIVE: no other reader or writer
    };

    // Returns once the child holds the lock; holding() says whether it does.
    LockHolder(const QString &db_path, Kind kind);
    ~LockHolder();

    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holding() const { return holding_; }
    // Rolls the child's transaction back and waits for the child to end.
    // Returns whether the child ended cleanly.
    bool release();
    // Tells the child to let go `delay_ms` from now and returns at once;
    // release() then only waits for it.
    void release_later(int delay_ms);

private:
    bool send(char command);

    pid_t pid_ = -1;
    int command_fd_ = -1;
    bool holding_ = false;
    bool released_ = false;
};
