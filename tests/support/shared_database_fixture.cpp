/*
 * Gives each test a new database with two managers on it; teardown destroys both before the drop,
 * since PostgreSQL by default refuses to drop a database that still has connections.
 */
#include "tests/support/shared_database_fixture.h"

#include "tests/support/postgres_cluster.h"

#include <QString>

void SharedDatabaseFixture::SetUp()
{
    home = std::make_unique<TempHome>();
    address = PostgresCluster::instance().create_database();
    here = std::make_unique<DatabaseManager>(QString(), address);
    elsewhere = std::make_unique<DatabaseManager>(QString(), address);
}

void SharedDatabaseFixture::TearDown()
{
    here.reset();
    elsewhere.reset();
    PostgresCluster::instance().drop_database(address.database);
    home.reset();
}
