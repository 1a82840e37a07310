#pragma once

#include <QString>
#include <QVector>

class DbConnection;

namespace SQLite {
class Database;
}

// The numbered changes to the database layout made after the base tables.
// A file records the last change it holds in PRAGMA user_version; a file
// without one (every file written before versions were kept) is at 0.
//
// Adding a change: append one step to the list in schema_upgrade.cpp with the
// next number, and a test that upgrades a file of the version before.
namespace schema {

struct UpgradeStep
{
    int version;
    // The step only speeds queries up, or serves only a write: a file that
    // cannot take it (a full disk, a read-only file) works without it, and
    // the next start tries again.
    bool optimisation_only;
    void (*apply)(DbConnection &db);
    // Whether the database already holds what the step adds (a copy whose
    // version was lost): one that cannot be written then works as it is.
    bool (*is_present)(DbConnection &db) = nullptr;
};

// Every step, in order of their numbers 1, 2, 3 …
const QVector<UpgradeStep> &upgrade_steps();

// The version a file has once every step is applied.
int current_version();

// PRAGMA user_version of the open file.
int file_version(SQLite::Database &db);

// The reason a file of a newer version than current_version() is refused.
QString newer_version_reason();

// Creates the base tables and applies the steps up to `version` on an empty
// database: the layout a file of that version has.
void create_layout(DbConnection &db, int version);
void create_layout(SQLite::Database &db, int version);

} // namespace schema
