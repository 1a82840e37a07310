#pragma once

#include <QString>

// Putting a backup's content into the program's database file.
class DatabaseRestore
{
public:
    // As long as the store waits for a busy database file.
    static constexpr int default_busy_timeout_ms = 5000;

    // Checks, without changing it, that `source` is a sound database of the
    // program: it opens, passes SQLite's integrity check and holds every
    // table of the program. Throws std::runtime_error with a readable reason.
    static void check(const QString &source);

    // Whether both paths name one existing file.
    static bool same_file(const QString &a, const QString &b);
    static QString same_file_reason();

    // Checks `source`, then replaces the whole content of the database at
    // `target` with it through SQLite's online backup, in one write
    // transaction on `target`. A writer holding `target` makes it wait up to
    // `busy_timeout_ms` and then fail. Throws std::runtime_error; `target` is
    // unchanged then.
    static void restore(const QString &source, const QString &target, int busy_timeout_ms = default_busy_timeout_ms);
};
