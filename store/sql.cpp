/*
 * Runs SQL text with bound values and turns the results into records, lists or single values. The
 * overloads taking SQLite::Database wrap the handle with SqliteEngine::borrow and call the
 * DbConnection ones, so the logic exists once for all engines. insert_row() and update_row() build
 * their statements from a Record: column names are checked against the table and quoted, since
 * names cannot be bound, and values go in as parameters. Edits by several users are told apart by
 * row_version, which update_row() tests within the UPDATE and check_version() tests by reading the
 * row.
 */
#include "store/sql.h"

#include "store/db_connection.h"
#include "store/dialect.h"
#include "store/sqlite_engine.h"
#include "store/store_error.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>
#include <stdexcept>
#include <string>

namespace sql {

namespace {

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is passed along, so a text with a zero character inside is not cut short there.
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

} // namespace

QString quoted_name(const QString &name)
{
    // A quote inside a name is doubled, as SQL requires: a"b becomes "a""b". Without it the quote
    // would end the name early.
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void bind_at(SQLite::Statement &statement, int index, const QVariant &value)
{
    // A text value is always text: Qt 5 reports a null QString as a null
    // QVariant, but a blank field is stored as the empty text, not NULL.
    if (!value.isValid() || (value.isNull() && value.userType() != QMetaType::QString)) {
        // Binding an index without a value binds NULL.
        statement.bind(index);
        return;
    }
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // SQLite has one integer type of up to 64 bits and no boolean: true is stored as 1 and
        // false as 0.
        statement.bind(index, static_cast<int64_t>(value.toLongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        statement.bind(index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // Bound with its length as a BLOB, so zero bytes inside survive. SQLiteCpp copies the
        // data, so the local array may go out of scope before the statement runs.
        statement.bind(index, bytes.constData(), bytes.size());
        break;
    }
    default:
        // Other types are stored as the text QVariant makes of them; a QDate, for one, becomes
        // yyyy-MM-dd.
        statement.bind(index, utf8(value.toString()));
        break;
    }
}

void bind_all(SQLite::Statement &statement, const QVariantList &params)
{
    // SQLite numbers parameters from 1, while the columns read below are numbered from 0.
    int index = 1;
    for (const QVariant &value : params) {
        bind_at(statement, index++, value);
    }
}

QVariant read_value(const SQLite::Statement &statement, int index)
{
    const SQLite::Column column = statement.getColumn(index);
    // The type is that of the stored value, not the column's declared one: SQLite may hold
    // different types in one column, so the variant's type can differ from row to row. NULL comes
    // back as an invalid QVariant.
    switch (column.getType()) {
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(column.getInt64());
    case SQLITE_FLOAT:
        return column.getDouble();
    case SQLITE_TEXT:
        // getText, not getBlob: SQLite hands a zero-length value out as a null pointer, which would turn a
        // stored empty text into a null QString (and a null QVariant).
        return QString::fromUtf8(column.getText(), column.getBytes());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(column.getBlob()), column.getBytes());
    default:
        return {};
    }
}

Record read_row(const SQLite::Statement &statement)
{
    Record row;
    const int count = statement.getColumnCount();
    for (int i = 0; i < count; ++i) {
        // Keyed by column name: when two columns of a SELECT share a name, the later one replaces
        // the earlier. Joined queries need an alias for such a column.
        row.insert(QString::fromUtf8(statement.getColumnName(i)), read_value(statement, i));
    }
    return row;
}

Record read_row(const DbStatement &statement)
{
    // The same for a statement of any engine, which supplies names and values in Qt types already.
    Record row;
    const int count = statement.column_count();
    for (int i = 0; i < count; ++i) {
        row.insert(statement.column_name(i), statement.value(i));
    }
    return row;
}

QVariantList read_values(const SQLite::Statement &statement)
{
    // Keeps the order of the SELECT list and columns of equal names, both of which a Record loses.
    QVariantList values;
    const int count = statement.getColumnCount();
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        values.append(read_value(statement, i));
    }
    return values;
}

QVariantList read_values(const DbStatement &statement)
{
    QVariantList values;
    const int count = statement.column_count();
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        values.append(statement.value(i));
    }
    return values;
}

RecordList query(DbConnection &db, const QString &sql_text, const QVariantList &params)
{
    const std::unique_ptr<DbStatement> statement = db.prepare(sql_text);
    statement->bind_all(params);
    // Rows are all read before returning, so the result does not depend on the statement, which is
    // released here. No match gives an empty list.
    RecordList rows;
    while (statement->step()) {
        rows.append(read_row(*statement));
    }
    return rows;
}

OptionalRecord query_one(DbConnection &db, const QString &sql_text, const QVariantList &params)
{
    const std::unique_ptr<DbStatement> statement = db.prepare(sql_text);
    statement->bind_all(params);
    // Only the first row is read, so a query that can match several needs an ORDER BY to make the
    // choice definite.
    if (!statement->step()) {
        return std::nullopt;
    }
    return read_row(*statement);
}

QVariant query_value(DbConnection &db, const QString &sql_text, const QVariantList &params)
{
    const std::unique_ptr<DbStatement> statement = db.prepare(sql_text);
    statement->bind_all(params);
    // No row gives an invalid QVariant, which toLongLong() turns into 0; a caller that must tell
    // the two apart has to test isValid().
    if (!statement->step() || statement->column_count() == 0) {
        return {};
    }
    // By position: a Record is ordered by column name, not by the SELECT list.
    return statement->value(0);
}

int execute(DbConnection &db, const QString &sql_text, const QVariantList &params)
{
    const std::unique_ptr<DbStatement> statement = db.prepare(sql_text);
    statement->bind_all(params);
    // The result is the number of rows changed, which update_row() relies on to notice a lost
    // version.
    return statement->exec();
}

RecordList query(SQLite::Database &db, const QString &sql_text, const QVariantList &params)
{
    // The borrowed wrapper lives until the end of this statement, long enough for the call; what
    // is returned is a plain value that does not refer to it.
    return query(*SqliteEngine::borrow(db), sql_text, params);
}

OptionalRecord query_one(SQLite::Database &db, const QString &sql_text, const QVariantList &params)
{
    return query_one(*SqliteEngine::borrow(db), sql_text, params);
}

QVariant query_value(SQLite::Database &db, const QString &sql_text, const QVariantList &params)
{
    return query_value(*SqliteEngine::borrow(db), sql_text, params);
}

int execute(SQLite::Database &db, const QString &sql_text, const QVariantList &params)
{
    return execute(*SqliteEngine::borrow(db), sql_text, params);
}

QStringList table_columns(DbConnection &db, const QString &table)
{
    return db.table_columns(table);
}

QStringList table_columns(SQLite::Database &db, const QString &table)
{
    return table_columns(*SqliteEngine::borrow(db), table);
}

void check_columns(SQLite::Database &db, const QString &table, const Record &values)
{
    check_columns(*SqliteEngine::borrow(db), table, values);
}

int update_row(SQLite::Database &db, const QString &table, qint64 id, const Record &values)
{
    return update_row(*SqliteEngine::borrow(db), table, id, values);
}

void check_columns(DbConnection &db, const QString &table, const Record &values)
{
    const QStringList columns = table_columns(db, table);
    // No columns is taken to mean that the table does not exist.
    if (columns.isEmpty()) {
        throw std::invalid_argument(utf8(QStringLiteral("no such table: %1").arg(table)));
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // The comparison is case-sensitive, stricter than SQLite itself: "Date" is refused where
        // the column is "date". The first unknown name throws, before the callers below have
        // prepared their statement.
        if (!columns.contains(it.key())) {
            throw std::invalid_argument(utf8(QStringLiteral("table %1 has no column named %2").arg(table, it.key())));
        }
    }
}

qint64 insert_row(DbConnection &db, const QString &table, const Record &values)
{
    check_columns(db, table, values);
    QStringList names;
    QStringList marks;
    QVariantList params;
    // One pass fills all three lists, which keeps the nth mark, name and value together. The keys
    // date and km give ("date", "km") VALUES (?, ?).
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        names.append(quoted_name(it.key()));
        marks.append(QStringLiteral("?"));
        params.append(it.value());
    }
    // An empty record needs its own form, because SQLite does not accept an empty column list. The
    // texts go to one arg() call, so a "%2" inside a name is not taken for a placeholder.
    const QString sql_text = names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted_name(table))
                                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                   .arg(quoted_name(table), names.join(QStringLiteral(", ")),
                                                        marks.join(QStringLiteral(", ")));
    const std::unique_ptr<DbStatement> statement = db.prepare(sql_text + db.dialect().returning_id());
    statement->bind_all(params);
    return statement->exec_insert();
}

qint64 insert_row(SQLite::Database &db, const QString &table, const Record &values)
{
    return insert_row(*SqliteEngine::borrow(db), table, values);
}

int update_row(DbConnection &db, const QString &table, qint64 id, const Record &values)
{
    // Checked while row_version is still among the values, so passing a version for a table
    // without that column throws instead of being ignored.
    check_columns(db, table, values);
    Record row = values;
    // The version the writer read: the row is written only while it still
    // has it (the database raises it with every update).
    const QVariant read_version = row.take(row_version_column);
    // Nothing but a version, or nothing at all, is no update: the result is 0 and the version is
    // not compared.
    if (row.isEmpty()) {
        return 0;
    }
    QStringList assignments;
    QVariantList params;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        assignments.append(quoted_name(it.key()) + QStringLiteral(" = ?"));
        params.append(it.value());
    }
    // The id follows the assigned values and the version follows the id, matching the
    // placeholders. Setting km to 5 on row 7 read at version 3 binds 5, 7, 3.
    params.append(id);
    QString where = QStringLiteral(" WHERE id = ?");
    if (read_version.isValid()) {
        where += QStringLiteral(" AND row_version = ?");
        params.append(read_version);
    }
    const int changed = execute(
        db, QStringLiteral("UPDATE %1 SET %2").arg(quoted_name(table), assignments.join(QStringLiteral(", "))) + where,
        params);
    // Without a version, 0 simply tells the caller that no row has this id. With one, a second
    // query finds out whether the row is gone or carries another version, and the matching error
    // is thrown.
    if (changed == 0 && read_version.isValid()) {
        const bool still_there =
            query_value(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(quoted_name(table)), {id})
                .toLongLong() > 0;
        throw still_there ? StoreError::record_changed_error() : StoreError::record_deleted_error();
    }
    return changed;
}

void check_version(DbConnection &db, const QString &table, qint64 id, const QVariant &read_version,
                   const QString &active_column)
{
    // With no version to compare, the check passes without a query, even if the row does not
    // exist.
    if (!read_version.isValid() || read_version.isNull()) {
        return;
    }
    // For tables that mark rows inactive instead of removing them: a row whose active column is 0
    // or NULL counts as deleted. Without such a column the constant 1 makes any row found count as
    // present.
    const QString active = active_column.isEmpty() ? QStringLiteral("1") : quoted_name(active_column);
    const OptionalRecord stored = query_one(
        db,
        QStringLiteral("SELECT row_version, %1 AS present FROM %2 WHERE id = ?").arg(active, quoted_name(table)) +
            db.dialect().lock_rows(),
        {id});
    if (!stored || stored->value(QStringLiteral("present")).toLongLong() == 0) {
        throw StoreError::record_deleted_error();
    }
    // Compared as integers, so a version that reached the caller as the text "3" still equals a
    // stored 3.
    if (stored->value(row_version_column).toLongLong() != read_version.toLongLong()) {
        throw StoreError::record_changed_error();
    }
}

bool is_given(const std::optional<QString> &text)
{
    // An empty text that is not null counts as given; only a missing or null one does not.
    return text.has_value() && !text->isNull();
}

} // namespace sql
