#pragma once

#include <QString>

struct sqlite3_file;

namespace SQLite {
class Database;
}

// The bytes of a connection's database file, read and written through the
// handle SQLite holds for it, never through a descriptor of our own: closing
// one would drop every POSIX lock this process holds on the file, those of
// the connection (and of every other connection of ours to it) included.
// Used under the connection's own lock; the connection must outlive it.
class HeldFile
{
public:
    explicit HeldFile(SQLite::Database &connection);

    long long size() const;
    // Reads exactly `bytes` at `offset`; a read past the end or a failed one
    // throws std::runtime_error with the system's reason.
    void read(char *into, int bytes, long long offset) const;
    void write(const char *from, int bytes, long long offset);
    void truncate(long long size);
    // The file's bytes flushed to the disk.
    void sync();

private:
    [[noreturn]] void fail(bool reading, int result) const;

    sqlite3_file *file_ = nullptr;
    SQLite::Database *connection_;
};
