/*
 * Gives a store test its own home folder, database and fixed clock, and lets it reach the tables
 * with plain SQL. The helpers open a new connection for one statement and close it on return, so
 * they hold no lock between calls.
 */
#include "tests/support/store_fixture.h"

#include "store/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

void expect_sqlite_error(const std::function<void()> &write, const std::string &fragment)
{
    try {
        write();
        // Reached when `write` did not throw. An exception of another type passes through to the
        // test.
        ADD_FAILURE() << "no error";
    } catch (const SQLite::Exception &error) {
        EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
    }
}

void StoreFixture::SetUp()
{
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
    home = std::make_unique<TempHome>();
    db = std::make_unique<DatabaseManager>();
}

void StoreFixture::TearDown()
{
    // The database goes before the folder its file lies in.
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
