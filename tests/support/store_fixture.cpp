/*
 * Builds a new store for each test, in a file or on the PostgreSQL cluster as the environment
 * asks, and offers direct SQL beside it. The clock is pinned and the home in place before the
 * manager is created; teardown goes the other way, through manager, database, home and clock.
 */
#include "tests/support/store_fixture.h"

#include "store/db_connection.h"
#include "store/sql.h"
#include "tests/support/postgres_cluster.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

void expect_sqlite_error(const std::function<void()> &write, const std::string &fragment)
{
    try {
        write();
        // Records the failure without throwing, so the test goes on. An exception of another type
        // is not caught below and reaches the caller.
        ADD_FAILURE() << "no error";
    } catch (const SQLite::Exception &error) {
        EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
    }
}

bool StoreFixture::on_server()
{
    return qEnvironmentVariable("TRELVIX_TEST_ENGINE") == QLatin1String("postgresql");
}

void StoreFixture::SetUp()
{
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
    home = std::make_unique<TempHome>();
    if (on_server()) {
        server_ = PostgresCluster::instance().create_database();
        db = std::make_unique<DatabaseManager>(QString(), server_);
    } else {
        db = std::make_unique<DatabaseManager>();
    }
}

void StoreFixture::TearDown()
{
    db.reset();
    // Filled only by the server branch of SetUp(), so a name here means there is a database to
    // drop.
    if (!server_.database.isEmpty()) {
        PostgresCluster::instance().drop_database(server_.database);
        server_ = ServerAddress();
    }
    home.reset();
    Clock::unpin();
}

void StoreFixture::exec_sql(const QString &sql_text, const QVariantList &params)
{
    const DbConnectionPtr connection = db->connect();
    sql::execute(*connection, sql_text, params);
}

QVariant StoreFixture::scalar(const QString &sql_text, const QVariantList &params)
{
    // Being a separate connection, it sees only what the store has already committed.
    const DbConnectionPtr connection = db->connect();
    return sql::query_value(*connection, sql_text, params);
}

RecordList StoreFixture::rows(const QString &sql_text, const QVariantList &params)
{
    const DbConnectionPtr connection = db->connect();
    return sql::query(*connection, sql_text, params);
}
