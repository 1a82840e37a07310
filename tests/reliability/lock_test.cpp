/*
 * Checks how the store behaves while another process holds SQLite's lock on the same file.
 * LockHolder supplies the lock, and each test runs store operations against it, then releases it
 * and looks at what is in the database. Covered are writes that outwait the lock, writes and reads
 * that give up as busy, and a backup that reports the failure to the user. Elapsed times tell a
 * real wait from an immediate refusal.
 */
#include "tests/reliability/file_snapshot.h"
#include "tests/reliability/lock_holder.h"
#include "tests/reliability/store_writes.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tools/backup_action.h"

#include <SQLiteCpp/Exception.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <sqlite3.h>
#include <tuple>
#include <vector>

namespace {

// A second copy of the program (another process) writing the same file.
class StoreLockTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // The helper returns the vehicle's id first, then the driver's; both are qint64, so a swap
        // here would compile unnoticed.
        std::tie(vehicle_id, driver_id) = add_rows_for_writes(*db);
    }

    Record vehicle(const QString &plate) const
    {
        return {{QStringLiteral("license_plate"), plate},
                {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                {QStringLiteral("model"), QStringLiteral("5490")},
                {QStringLiteral("driver_id"), driver_id}};
    }

    static Record income(const QString &description)
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                {QStringLiteral("amount"), 1000.0},
                {QStringLiteral("description"), description}};
    }

    qlonglong count(const char *table)
    {
        // The table name is pasted into the SQL unquoted, so pass literal names only.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong();
    }

    qint64 driver_id = 0;
    qint64 vehicle_id = 0;
};

// The busy error as SQLite reports it.
void expect_busy(const std::function<void()> &operation)
{
    try {
        operation();
        // Reached only if the operation did not throw. It records the failure and does not throw,
        // so the handler below is not entered; exceptions of other types pass through to the test.
        ADD_FAILURE() << "no error";
    } catch (const SQLite::Exception &error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_BUSY) << error.what();
        EXPECT_STREQ(error.what(), "database is locked");
    }
}

TEST_F(StoreLockTest, EveryWriteWaitsForAnotherProcessToLetGo)
{
    // The other writer lets go half a second into the wait: an operation that does
    // not wait fails at once, one that waits goes through.
    for (const StoreWrite &operation : every_kind_of_write(vehicle_id, driver_id)) {
        SCOPED_TRACE(operation.name);
        LockHolder other(db->db_path(), LockHolder::Kind::immediate);
        ASSERT_TRUE(other.holding());
        // Must come before the operation: run() blocks this thread, so nothing here could release
        // the lock during the wait.
        other.release_later(500);
        EXPECT_NO_THROW(operation.run(*db));
        // Only reaps the child, which has already been told when to let go. True means its
        // rollback succeeded.
        EXPECT_TRUE(other.release());
    }
    // One vehicle from SetUp and one from add_vehicle. The list also runs delete_vehicle, so the
    // expected 2 means that a deleted vehicle keeps its row.
    EXPECT_EQ(count("vehicles"), 2);
    EXPECT_EQ(count("incomes"), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT value FROM settings WHERE key = 'theme'")).toString(),
              QStringLiteral("dark"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(StoreLockTest, WriteUnderAHeldLockFailsAsBusyAfterTheWaitAndWritesNothing)
{
    // The two cases take the lock differently. A transaction that has already read is refused at
    // once when it turns to writing under another writer, without the busy wait, so the second
    // case shows that reading first does not cut the wait short.
    const std::vector<StoreWrite> cases = {
        {"add_vehicle (immediate transaction, two tables)",
         [this](DatabaseManager &s) {
             s.add_vehicle(vehicle(QStringLiteral("В002ВВ77")));
         }},
        {"add_income (first statement reads)",
         [](DatabaseManager &s) {
             s.add_income(income(QStringLiteral("x")));
         }},
    };
    for (const StoreWrite &operation : cases) {
        SCOPED_TRACE(operation.name);
        // Taken anew in each round, because the successful retry at the end of the previous round
        // changed the file.
        const FileSnapshot before = FileSnapshot::of(db->db_path());
        LockHolder other(db->db_path(), LockHolder::Kind::immediate);
        ASSERT_TRUE(other.holding());

        // Readers are not held up by a writer that has not committed.
        EXPECT_FALSE(db->get_all_vehicles().isEmpty());

        QElapsedTimer waited;
        waited.start();
        expect_busy([&] { operation.run(*db); });
        // The busy wait, not an immediate refusal (a lower bound only).
        EXPECT_GE(waited.elapsed(), 4000);

        EXPECT_TRUE(other.release());
        // Compared after the other process has rolled back, so neither its transaction nor the
        // refused write may have left a trace in content or time.
        EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
        EXPECT_FALSE(QFileInfo::exists(db->db_path() + QStringLiteral("-journal")));

        // The same call, once the other process has gone, succeeds.
        EXPECT_NO_THROW(operation.run(*db));
    }
    // One row from SetUp and one from the retry. The same holds for assignments: each vehicle was
    // added with a driver, which creates one.
    EXPECT_EQ(count("vehicles"), 2);
    EXPECT_EQ(count("driver_vehicle_assignment"), 2);
    EXPECT_EQ(count("incomes"), 2);
}

TEST_F(StoreLockTest, ReadUnderAnExclusiveLockFailsAsBusyAfterTheWait)
{
    LockHolder other(db->db_path(), LockHolder::Kind::exclusive);
    ASSERT_TRUE(other.holding());
    QElapsedTimer waited;
    waited.start();
    // A read needs a shared lock, which an exclusive transaction denies, so here even a plain
    // listing has to wait.
    expect_busy([&] { db->get_all_vehicles(); });
    EXPECT_GE(waited.elapsed(), 4000);
    EXPECT_TRUE(other.release());
    EXPECT_EQ(db->get_all_vehicles().size(), 1);
}

TEST_F(StoreLockTest, ABackupUnderAnExclusiveLockSaysSoInRussianAndLogsSqlitesWords)
{
    // Both are set up before the backup runs, so that its message and its log lines are caught.
    ScriptedPrompt prompt;
    const LogCapture log;
    const QString backups = QDir(home->data_folder()).filePath(QStringLiteral("backups"));
    {
        LockHolder other(db->db_path(), LockHolder::Kind::exclusive);
        ASSERT_TRUE(other.holding());
        BackupAction::run(nullptr, db->db_path(), backups);
        EXPECT_TRUE(other.release());
    }
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt.last().text,
              QStringLiteral("Ошибка при создании резервной копии: база данных занята другой программой"));
    EXPECT_TRUE(log.contains(QStringLiteral("database is locked")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    // Hidden files are included, so a temp file left by the failed copy would also show.
    EXPECT_TRUE(QDir(backups).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace
