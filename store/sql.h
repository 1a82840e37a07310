#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

class DbConnection;
class DbStatement;

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite

// Small helpers that every store file shares, over a connection of either
// engine (and, for the file's own tools, over SQLiteCpp directly). Values
// are always bound as parameters; table and column names come from the
// program, and write maps are checked against the table's own columns.
namespace sql {

// Binds `params` to the statement's positional parameters, in order.
void bind_all(SQLite::Statement &statement, const QVariantList &params);
// Binds one value to the parameter at `index` (from 1), as bind_all does.
void bind_at(SQLite::Statement &statement, int index, const QVariant &value);
// The value of the current row's column `index`, with its type.
QVariant read_value(const SQLite::Statement &statement, int index);

// The current row as a Record (every column, by its name in the result).
Record read_row(const SQLite::Statement &statement);
Record read_row(const DbStatement &statement);

// The current row's values in the order of the result's columns: lighter
// than a Record where many rows are read for a few columns.
QVariantList read_values(const SQLite::Statement &statement);
QVariantList read_values(const DbStatement &statement);

RecordList query(DbConnection &db, const QString &sql_text, const QVariantList &params = {});
OptionalRecord query_one(DbConnection &db, const QString &sql_text, const QVariantList &params = {});
// The first column of the first row, or null when there is no row.
QVariant query_value(DbConnection &db, const QString &sql_text, const QVariantList &params = {});
// Runs one statement; returns the number of rows it changed.
int execute(DbConnection &db, const QString &sql_text, const QVariantList &params = {});

RecordList query(SQLite::Database &db, const QString &sql_text, const QVariantList &params = {});
OptionalRecord query_one(SQLite::Database &db, const QString &sql_text, const QVariantList &params = {});
QVariant query_value(SQLite::Database &db, const QString &sql_text, const QVariantList &params = {});
int execute(SQLite::Database &db, const QString &sql_text, const QVariantList &params = {});

// The table's own column names, in order.
QStringList table_columns(DbConnection &db, const QString &table);
QStringList table_columns(SQLite::Database &db, const QString &table);
// Throws std::invalid_argument when `values` names a column `table` lacks.
void check_columns(DbConnection &db, const QString &table, const Record &values);
void check_columns(SQLite::Database &db, const QString &table, const Record &values);

// INSERT of exactly the columns in `values`; returns the new row id.
qint64 insert_row(DbConnection &db, const QString &table, const Record &values);
qint64 insert_row(SQLite::Database &db, const QString &table, const Record &values);
// The column of a shared database's records that counts their updates.
inline const QString row_version_column = QStringLiteral("row_version");

// UPDATE of exactly the columns in `values` on the row with `id`; returns
// the number of rows changed (0 when no row has that id). A `values` that
// holds row_version (the version the writer read) writes only that version
// of the row, or throws StoreError: record_changed while the row is there,
// record_deleted when it is gone.
int update_row(DbConnection &db, const QString &table, qint64 id, const Record &values);
int update_row(SQLite::Database &db, const QString &table, qint64 id, const Record &values);

// For a write that removes or changes the row with `id` by statements of its
// own (a delete, a removal from the register): with the version the writer
// read (`read_version`; invalid or null, as on the file: nothing is checked),
// locks the row until the commit and throws StoreError record_deleted when
// it is gone, or, with `active_column`, has left the register (the column
// is 0), and record_changed when another write changed it since.
void check_version(DbConnection &db, const QString &table, qint64 id, const QVariant &read_version,
                   const QString &active_column = QString());

// A name as SQL writes it, in double quotes.
QString quoted_name(const QString &name);

// A nullable text argument: null, or the text itself. An empty text stays
// empty here; callers decide whether it means "no filter".
bool is_given(const std::optional<QString> &text);

} // namespace sql
