#pragma once

#include <QString>

// The files that hold the program's data: the database, its journal and
// its copies. No file the program writes under a name the user chose may
// land on one of them.
class DatabaseFiles
{
public:
    // Whether writing `target` would overwrite the database at
    // `database_path` (also through a link), its rollback journal or WAL
    // files, or a copy of it or any other SQLite database.
    static bool holds_data(const QString &target, const QString &database_path);
};
