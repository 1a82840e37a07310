#include "tests/support/store_fixture.h"

#include "store/sql.h"

#include <SQLiteCpp/Database.h>

void StoreFixture::SetUp()
{
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
    home = std::make_unique<TempHome>();
    db = std::make_unique<DatabaseManager>();
}

void StoreFixture::TearDown()
{
    db.reset();
    home.reset();
    Clock::unpin();
}

void StoreFixture::exec_sql(const QString &sql_text, const QVariantList &params)
{
    SQLite::Database connection = db->get_connection();
    sql::execute(connection, sql_text, params);
}

QVariant StoreFixture::scalar(const QString &sql_text, const QVariantList &params)
{
    SQLite::Database connection = db->get_connection();
    return sql::query_value(connection, sql_text, params);
}

RecordList StoreFixture::rows(const QString &sql_text, const QVariantList &params)
{
    SQLite::Database connection = db->get_connection();
    return sql::query(connection, sql_text, params);
}
