#pragma once

#include <QString>

namespace SQLite {
class Database;
}

// Whether a database file can serve as the program's file as it stands:
// what a restore checks before anything is replaced.
class SchemaCheck
{
public:
    // Empty when the file is of a version the program knows, holds every
    // table of that version declared as that version declares it (columns
    // with their types, NOT NULL, defaults and keys, foreign keys, UNIQUE
    // constraints), and holds no schema object that is not the program's own (a trigger, a view, a
    // table or an index of another program). Otherwise the reason, in
    // Russian. A file that lacks only what the upgrade steps or the default
    // rows add at start is accepted. Reads the file only.
    static QString problem_of(SQLite::Database &file);
};
