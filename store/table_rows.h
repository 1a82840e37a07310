#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>

#include <functional>

class DatabaseManager;

class DbConnection;

// The plain record operations that most registers share, each one unit of
// work on its own connection. Stamps are the program's local time.
namespace table_rows {

// What a write also does in its own transaction, given the row's id.
using AlsoWrite = std::function<void(DbConnection &, qint64 id)>;

// Inserts exactly `values` plus created_at = updated_at = now; the new id.
qint64 add_stamped(const DatabaseManager &store, const QString &table, Record values,
                   const AlsoWrite &also = AlsoWrite());
// Overwrites exactly `values` plus updated_at = now. False when no row has
// that id: nothing is written then.
bool update_stamped(const DatabaseManager &store, const QString &table, qint64 id, Record values,
                    const AlsoWrite &also = AlsoWrite());
// Removes the row for good; a missing id is no error. With the version the
// remover read (a shared database's records carry one), only that version is
// removed: sql::check_version says why another is not.
void delete_by_id(const DatabaseManager &store, const QString &table, qint64 id, const QVariant &read_version,
                  const AlsoWrite &also = AlsoWrite());
// The whole row, or nothing.
OptionalRecord by_id(const DatabaseManager &store, const QString &table, qint64 id);

} // namespace table_rows
