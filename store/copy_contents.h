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

    static CopyContents read(const QString &path);
};
