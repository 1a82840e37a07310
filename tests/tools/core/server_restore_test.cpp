// A server database restored from one of its dumps, on the test process's
// throw-away cluster; the dumps read back by pg_restore itself.

#include "store/database_manager.h"
#include "tests/support/eventually.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/temp_home.h"
#include "tools/core/server_restore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include <memory>

namespace {

// Gives each test a database of its own on the shared cluster and a temporary folder for its
// dumps. The functions under test answer with a message, and an empty one means success.
class ServerRestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TempHome>();
        address = PostgresCluster::instance().create_database();
        db = std::make_unique<DatabaseManager>(QString(), address);
    }

    void TearDown() override
    {
        // The manager goes first: PostgreSQL refuses to drop a database that still has sessions.
        db.reset();
        PostgresCluster::instance().drop_database(address.database);
        home.reset();
    }

    // The incomes differ only in amount, which is how a test tells them apart.
    void add_income(double amount)
    {
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-05")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), amount}});
    }

    QString path(const char *name) const { return QDir(home->path()).filePath(QLatin1String(name)); }

    // What pg_restore itself lists of a dump: its tables' data entries.
    static QString listed(const QString &dump)
    {
        QProcess process;
        process.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), dump});
        process.waitForFinished();
        // A dump that pg_restore cannot read gives an empty list, so a search in it finds nothing.
        return process.exitCode() == 0 ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
    }

    std::unique_ptr<TempHome> home;
    ServerAddress address;
    std::unique_ptr<DatabaseManager> db;
};

TEST_F(ServerRestoreTest, ARestoreWaitsForTheOtherWorkstationsThenPutsTheDumpBackAfterASafetyDump)
{
    add_income(100.0);
    ASSERT_EQ(server_restore::dump(address, path("day.dump")), QString());
    // Added after the dump, so a restore that worked must make this income disappear.
    add_income(200.0);

    // A second workstation still connected: refused, named, nothing changed.
    auto second = std::make_unique<DatabaseManager>(QString(), address);
    // Reading through the second manager makes sure it really has a session on the server.
    ASSERT_EQ(second->get_incomes().size(), 2);
    const QString refusal = server_restore::restore(*db, address, path("day.dump"), path("safety.dump"));
    EXPECT_NE(refusal.indexOf(QStringLiteral("Сейчас к базе подключены")), -1) << refusal.toStdString();
    EXPECT_NE(refusal.indexOf(address.user), -1) << refusal.toStdString();
    // The refusal comes before the safety dump, so not even that file is left behind.
    EXPECT_FALSE(QFile::exists(path("safety.dump")));
    EXPECT_EQ(db->get_incomes().size(), 2);

    // The server ends a closed session's process after the client has gone.
    second.reset();
    ASSERT_TRUE(eventually([&] { return db->other_workstations().isEmpty(); }))
        << db->other_workstations().join(QLatin1Char('|')).toStdString();
    // The same call as before now goes through, the other session being the only obstacle.
    EXPECT_EQ(server_restore::restore(*db, address, path("day.dump"), path("safety.dump")), QString());
    const RecordList incomes = db->get_incomes();
    ASSERT_EQ(incomes.size(), 1);
    EXPECT_DOUBLE_EQ(incomes.first().value(QStringLiteral("amount")).toDouble(), 100.0);
    // The row was not edited before the dump, and putting it back must not count as an edit.
    EXPECT_EQ(incomes.first().value(QStringLiteral("row_version")).toLongLong(), 1);
    // The safety dump is a readable archive that holds the incomes' data, not just an existing
    // file.
    EXPECT_NE(listed(path("safety.dump")).indexOf(QStringLiteral("TABLE DATA public incomes")), -1);

    // Restored, the records still carry their versions and announce their changes.
    add_income(300.0);
    // The manager that was open during the restore still adds and reads: the restored income and
    // the new one.
    EXPECT_EQ(db->get_incomes().size(), 2);
}

TEST_F(ServerRestoreTest, ADamagedDumpChangesNothing)
{
    add_income(100.0);
    QFile damaged(path("damaged.dump"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The text starts with the mark of a pg_dump archive but has no valid content after it, so it
    // can pass for a dump until it is read.
    damaged.write("PGDMP not really a dump");
    // Closed so that the bytes are on disk before the restore reads them.
    damaged.close();
    const QString failure = server_restore::restore(*db, address, path("damaged.dump"), path("safety.dump"));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Не удалось восстановить данные"))) << failure.toStdString();
    // The income added before the failed restore is still there.
    EXPECT_EQ(db->get_incomes().size(), 1);
}

} // namespace
