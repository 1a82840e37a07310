#pragma once

#include "store/record.h"

#include <QString>

class DatabaseManager;

// The plain record operations that most registers share, each one unit of
// work on its own connection. Stamps are the program's local time.
namespace table_rows {

// Inserts exactly `values` plus created_at = updated_at = now.
void add_stamped(const DatabaseManager &store, const QString &table, Record values);
// Overwrites exactly `values` plus updated_at = now. False when no row has
// that id: nothing is written then.
bool update_stamped(const DatabaseManager &store, const QString &table, qint64 id, Record values);
// Removes the row for good; a missing id is no error.
void delete_by_id(const DatabaseManager &store, const QString &table, qint64 id);
// The whole row, or nothing.
OptionalRecord by_id(const DatabaseManager &store, const QString &table, qint64 id);

} // namespace table_rows
