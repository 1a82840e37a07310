#pragma once

#include <QString>
#include <QVector>

class DbConnection;

namespace SQLite {
class Database;
}

// The numbered changes to the database layout made after the base tables.
// A database records the last change it holds (the file in PRAGMA
// user_version, a server in its table schema_version); one without a number
// (every file written before versions were kept) is at 0.
//
// Adding a change: append one step to the list in schema_upgrade.cpp with the
// next number, written through the dialect so that it runs on both engines,
// and a test that upgrades a database of the version before.
namespace schema {

struct UpgradeStep
{
    int version;
    // The step only speeds queries up, or serves only a write: a database
    // that cannot take it (a full disk, a read-only file) works without it,
    // and the next start tries again.
    bool optimisation_only;
    void (*apply)(DbConnection &db);
};

// Every step, in order of their numbers 1, 2, 3 …
const QVector<UpgradeStep> &upgrade_steps();

// The version a database has once every step is applied.
int current_version();

// PRAGMA user_version of the open file.
int file_version(SQLite::Database &db);

// The reason a database of a newer version than current_version() is refused.
QString newer_version_reason();

// Creates the base tables and applies the steps up to `version` on an empty
// database: the layout a database of that version has.
void create_layout(DbConnection &db, int version);
void create_layout(SQLite::Database &db, int version);

} // namespace schema
