// A stop from another thread cuts short a quick check that is running: SQLite
// does not ask its progress handler inside the check.

#include "tests/support/store_fixture.h"
#include "tools/statement_interrupt.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

class StatementInterruptTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // Some megabytes of pages, so each check runs a while.
        exec_sql(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                           "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', randomblob(4000) FROM n"));
    }

    // Checks the file again and again under a watch until `interrupt` is
    // asked from this thread once the first check is done. Returns the result
    // code that ended a check, or nothing when the stop came between checks.
    std::optional<int> interrupted_check()
    {
        StatementInterrupt interrupt;
        std::atomic<int> checks{0};
        std::optional<int> ended_by;
        std::thread worker([&] {
            const StatementInterrupt::Current installed(&interrupt);
            SQLite::Database copy(db->db_path().toStdString(), SQLite::OPEN_READONLY);
            const StatementInterrupt::Watch watch(copy.getHandle());
            while (!watch.interrupted()) {
                try {
                    copy.execAndGet("PRAGMA quick_check");
                } catch (const SQLite::Exception &error) {
                    ended_by = error.getErrorCode();
                    return;
                }
                ++checks;
            }
        });
        while (checks.load() == 0) {
            std::this_thread::yield();
        }
        interrupt.interrupt();
        worker.join();
        return ended_by;
    }
};

TEST_F(StatementInterruptTest, StopEndsARunningCheck)
{
    // A stop that falls between two checks proves nothing; one of a few
    // falls within a check, which takes far longer than the gap.
    std::optional<int> ended_by;
    for (int attempt = 0; attempt < 5 && !ended_by; ++attempt) {
        ended_by = interrupted_check();
    }
    ASSERT_TRUE(ended_by.has_value());
    EXPECT_EQ(*ended_by, SQLITE_INTERRUPT);
}

TEST_F(StatementInterruptTest, WithoutAnInstalledInterruptNothingIsWatched)
{
    SQLite::Database copy(db->db_path().toStdString(), SQLite::OPEN_READONLY);
    const StatementInterrupt::Watch watch(copy.getHandle());
    EXPECT_FALSE(watch.interrupted());
    EXPECT_EQ(copy.execAndGet("PRAGMA quick_check").getString(), "ok");
}

} // namespace
