// A stop from another thread cuts short a quick check that is running: SQLite
// does not ask its progress handler inside the check.

#include "tests/support/store_fixture.h"
#include "tools/core/statement_interrupt.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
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

    // Runs a quick check under a watch on a thread of its own and interrupts
    // it from this one once the check's statement is under way. Returns the
    // result code that ended the check, or nothing when it ran to its end.
    std::optional<int> interrupted_check()
    {
        StatementInterrupt interrupt;
        std::atomic<bool> running{false};
        std::optional<int> ended_by;
        std::thread worker([&] {
            const StatementInterrupt::Current installed(&interrupt);
            SQLite::Database copy(db->db_path().toStdString(), SQLite::OPEN_READONLY);
            const StatementInterrupt::Watch watch(copy.getHandle());
            // SQLite forgets an interrupt that comes before a statement
            // starts: the first step says it has, and waits for the stop.
            struct Started
            {
                std::atomic<bool> *running;
                StatementInterrupt *interrupt;
            } started{&running, &interrupt};
            sqlite3_progress_handler(
                copy.getHandle(), 1,
                [](void *data) {
                    auto *step = static_cast<Started *>(data);
                    if (!step->running->exchange(true)) {
                        while (!step->interrupt->interrupted()) {
                            std::this_thread::yield();
                        }
                    }
                    return 0;
                },
                &started);
            try {
                SQLite::Statement check(copy, "PRAGMA quick_check");
                while (check.executeStep()) {
                }
            } catch (const SQLite::Exception &error) {
                ended_by = error.getErrorCode();
            }
        });
        while (!running.load()) {
            std::this_thread::yield();
        }
        interrupt.interrupt();
        worker.join();
        return ended_by;
    }
};

TEST_F(StatementInterruptTest, StopEndsARunningCheck)
{
    const std::optional<int> ended_by = interrupted_check();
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
