#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "store/table_rows.h"

// ---- calendar notes: both stamps are the database's own (UTC)
// Immediate transactions: a write that reads first (the column check of
// insert_row) would fail at once in a deferred one, not after the busy
// wait, under another writer.

void DatabaseManager::add_calendar_note(const QString &date, const QString &note)
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::insert_row(db, QStringLiteral("calendar_notes"),
                    Record{{QStringLiteral("date"), date}, {QStringLiteral("note"), note}});
    transaction.commit();
}

RecordList DatabaseManager::get_calendar_notes(const QString &date) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Stamps have whole seconds; the id orders notes written within one.
    return sql::query(
        db, QStringLiteral("SELECT * FROM calendar_notes WHERE date = ? ORDER BY created_at DESC, id DESC"), {date});
}

QStringList DatabaseManager::get_calendar_note_dates(const QString &first_day, const QString &last_day) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    QStringList dates;
    for (const Record &row : sql::query(
             db, QStringLiteral("SELECT DISTINCT date FROM calendar_notes WHERE date BETWEEN ? AND ? ORDER BY date"),
             {first_day, last_day})) {
        dates.append(row.value(QStringLiteral("date")).toString());
    }
    return dates;
}

bool DatabaseManager::update_calendar_note(qint64 note_id, const QString &note, const QVariant &read_version)
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::check_version(db, QStringLiteral("calendar_notes"), note_id, read_version);
    const int changed = sql::execute(db,
                                     QStringLiteral("UPDATE calendar_notes SET note = ?, updated_at = ") +
                                         db.dialect().now_stamp() + QStringLiteral(" WHERE id = ?"),
                                     {note, note_id});
    transaction.commit();
    return changed > 0;
}

void DatabaseManager::delete_calendar_note(qint64 note_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, QStringLiteral("calendar_notes"), note_id, read_version);
}

// ---- company details: one row at most, stamps in local time

Record DatabaseManager::get_company_info() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query_one(db, QStringLiteral("SELECT * FROM company_info ORDER BY id LIMIT 1")).value_or(Record());
}

void DatabaseManager::save_company_info(const Record &fields)
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Take the write lock before looking for the row, so that two writers
    // cannot both find the table empty and insert a second row.
    DbTransaction transaction(db, DbTransaction::Kind::write);
    // A server's transaction locks nothing at BEGIN: the table is locked itself.
    if (const QString lock = db.dialect().lock_table(QStringLiteral("company_info")); !lock.isEmpty()) {
        db.run(lock);
    }
    const QVariant existing_id =
        sql::query_value(db, QStringLiteral("SELECT id FROM company_info ORDER BY id LIMIT 1"));

    Record values = fields;
    // The version the details were read at: 0 when there were none to read.
    const QVariant read_version = values.take(sql::row_version_column);
    const bool versioned = read_version.isValid() && !read_version.isNull();
    const QString stamp = Clock::now_stamp();
    values.insert(QStringLiteral("updated_at"), stamp);
    if (existing_id.isNull()) {
        if (versioned && read_version.toLongLong() != 0) {
            throw StoreError::record_deleted_error();
        }
        values.insert(QStringLiteral("created_at"), stamp);
        sql::insert_row(db, QStringLiteral("company_info"), values);
    } else {
        if (versioned && read_version.toLongLong() == 0) {
            // Another workstation saved the first details since these were read.
            throw StoreError::record_changed_error();
        }
        if (versioned) {
            values.insert(sql::row_version_column, read_version);
        }
        sql::update_row(db, QStringLiteral("company_info"), existing_id.toLongLong(), values);
    }
    transaction.commit();
}
