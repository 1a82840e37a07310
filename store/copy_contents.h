#pragma once

#include <QString>

#include <optional>

// What a copy of the database (a backup file, never the open store) holds,
// read without changing it: the figures the restore list shows beside it.
struct CopyContents
{
    // Nothing when the file cannot be read as the program's database.
    std::optional<qint64> active_vehicles;
    std::optional<qint64> incomes;

    // A copy's figures take a moment; one that takes longer than
    // `time_limit_ms` (a crafted file) gets none.
    static constexpr int default_time_limit_ms = 2000;

    static CopyContents read(const QString &path, int time_limit_ms = default_time_limit_ms);
};
