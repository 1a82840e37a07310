#include "store/table_rows.h"

#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/sql.h"

// Every write takes the write lock at BEGIN (IMMEDIATE): in a deferred
// transaction the column check reads first, and SQLite refuses to upgrade a
// read to a write under another process's lock at once, without the 5-second
// busy wait.
namespace table_rows {

qint64 add_stamped(const DatabaseManager &store, const QString &table, Record values, const AlsoWrite &also)
{
    const QString stamp = Clock::now_stamp();
    values.insert(QStringLiteral("created_at"), stamp);
    values.insert(QStringLiteral("updated_at"), stamp);

    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    const qint64 id = sql::insert_row(db, table, values);
    if (also) {
        also(db, id);
    }
    transaction.commit();
    return id;
}

bool update_stamped(const DatabaseManager &store, const QString &table, qint64 id, Record values, const AlsoWrite &also)
{
    values.insert(QStringLiteral("updated_at"), Clock::now_stamp());

    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    const bool found = sql::update_row(db, table, id, values) > 0;
    if (found && also) {
        also(db, id);
    }
    transaction.commit();
    return found;
}

void delete_by_id(const DatabaseManager &store, const QString &table, qint64 id, const QVariant &read_version,
                  const AlsoWrite &also)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::check_version(db, table, id, read_version);
    sql::execute(db, QStringLiteral("DELETE FROM \"%1\" WHERE id = ?").arg(table), {id});
    if (also) {
        also(db, id);
    }
    transaction.commit();
}

OptionalRecord by_id(const DatabaseManager &store, const QString &table, qint64 id)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    return sql::query_one(db, QStringLiteral("SELECT * FROM \"%1\" WHERE id = ?").arg(table), {id});
}

} // namespace table_rows
