// Two workstations importing the same file on one server database, their
// checks both done before either stores.

#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/sql.h"
#include "tests/support/shared_database_fixture.h"
#include "tools/core/import_run.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Stages imports that collide on one database, seen through two managers, here and elsewhere. The
// clock stands at noon on 15 March 2024, later than every date the tests import, so the result
// does not depend on the day they run.
class ImportRunRaceTest : public SharedDatabaseFixture
{
protected:
    void SetUp() override
    {
        // Pinned before the base sets up and unpinned after it has torn down, so the base works
        // under the fixed time too.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        SharedDatabaseFixture::SetUp();
    }

    void TearDown() override
    {
        SharedDatabaseFixture::TearDown();
        Clock::unpin();
    }

    // Reads the tables by plain SQL, past the managers' own counting methods.
    qint64 scalar(const QString &sql_text)
    {
        const DbConnectionPtr connection = here->connect();
        return sql::query_value(*connection, sql_text).toLongLong();
    }
};

TEST_F(ImportRunRaceTest, TheSameFileImportedAtOnceIsStoredOnce)
{
    here->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                       {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                       {QStringLiteral("model"), QStringLiteral("5490")}});
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("incomes.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int row = 0; row < 40; ++row) {
            // Row 0 gives 2024-02-01 with 1000.50, and row 28 gives 2024-02-01 again with 1028.50.
            // Dates repeat but amounts do not, so the 40 pairs of date and amount are all
            // distinct.
            file.write(QStringLiteral("2024-02-%1;Наработка ТС;А123ВС77;%2.50;рейс %3\n")
                           .arg(row % 28 + 1, 2, 10, QLatin1Char('0'))
                           .arg(1000 + row)
                           .arg(row)
                           .toUtf8());
        }
    }
    ImportSettings settings;
    settings.kind = ImportKind::incomes;
    settings.date_format = import_values::DateFormat::iso;
    settings.decimal_symbol = u'.';
    settings.mapping = {0, 1, 2, 3, 4};
    // Taken once the block above has closed the file, so all its bytes are written; both imports
    // get the same stamp.
    const CsvFileStamp stamp = CsvReader::stamp_of(path);

    // Each import waits, its check done (the progress at 500), until the
    // other's check is done too.
    std::mutex mutex;
    std::condition_variable both_checked;
    // Changed only under the mutex; the test reads it without the lock after both threads are
    // joined.
    int checked = 0;
    // The flag lives outside the returned callback and makes it wait once only. The import that
    // loses checks again and passes 500 a second time, which must not raise the count to 3.
    const auto progress = [&](bool &waited) {
        return [&](int value) {
            if (value >= 500 && !waited) {
                waited = true;
                std::unique_lock<std::mutex> lock(mutex);
                ++checked;
                both_checked.notify_all();
                // The wait releases the mutex, so the other import can count itself. The first
                // sleeps at 1; the second makes it 2 and goes straight on. After 30 seconds the
                // wait gives up, so a missing partner fails the test instead of hanging it.
                both_checked.wait_for(lock, std::chrono::seconds(30), [&] { return checked == 2; });
            }
            return true;
        };
    };
    bool first_waited = false;
    bool second_waited = false;
    ImportRun::Outcome one;
    ImportRun::Outcome two;
    // Each thread has an outcome and a flag of its own, and the outcomes are read only after the
    // joins.
    std::thread a([&] { one = ImportRun::run(*here, path, settings, stamp, progress(first_waited)); });
    std::thread b([&] { two = ImportRun::run(*elsewhere, path, settings, stamp, progress(second_waited)); });
    a.join();
    b.join();
    ASSERT_EQ(checked, 2);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")), 40);
    // A total of 40 could hide one row stored twice and another lost; 40 distinct pairs rule that
    // out.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT date, amount FROM incomes) AS d")), 40);
    // Either thread may win. If neither stored, the next expectation fails on the second outcome.
    const bool one_stored = one.result == ImportRun::Outcome::Result::stored;
    const ImportRun::Outcome &stored = one_stored ? one : two;
    EXPECT_EQ(stored.result, ImportRun::Outcome::Result::stored);
    EXPECT_EQ(stored.stored, 40);
    // The other checked the file again: every row is a duplicate.
    const ImportRun::Outcome &checked_again = one_stored ? two : one;
    EXPECT_EQ(checked_again.result, ImportRun::Outcome::Result::nothing_new) << checked_again.failure.toStdString();
    ASSERT_TRUE(checked_again.check);
    EXPECT_EQ(checked_again.check->rows_to_store, 0);
    EXPECT_EQ(checked_again.stored, 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT import_id) FROM import_journal")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")), 40);
    // The journal is in the shared database, so this workstation can count and undo the import
    // whichever of the two made it.
    EXPECT_EQ(elsewhere->count_last_import(), 40);
    EXPECT_EQ(elsewhere->undo_last_import(), 40);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM import_journal")), 0);
}

// Overtaken by another workstation's import after every check, the import
// gives up with a message and stores nothing; the other imports stay whole.
TEST_F(ImportRunRaceTest, AnImportOvertakenAfterEveryCheckStoresNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("incomes.csv"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int row = 0; row < 10; ++row) {
            file.write(QStringLiteral("2024-02-%1;Наработка ТС;;%2.00;\n")
                           .arg(row + 1, 2, 10, QLatin1Char('0'))
                           .arg(500 + row)
                           .toUtf8());
        }
    }
    ImportSettings settings;
    settings.kind = ImportKind::incomes;
    settings.date_format = import_values::DateFormat::iso;
    settings.decimal_symbol = u'.';
    settings.mapping = {0, 1, 2, 3, 4};
    // The vehicle column is empty in all ten rows.
    settings.load_without_vehicle = true;
    int checks = 0;
    // The other import runs inside the progress callback, so it falls between a check and its
    // storing every time, with no threads to line up.
    const ImportRun::Outcome outcome = ImportRun::run(*here, path, settings, CsvReader::stamp_of(path), [&](int value) {
        // 500 exactly: a check done, before its rows are stored.
        if (value == 500) {
            ++checks;
            ImportBatch taxes{QStringLiteral("taxes"), QStringLiteral("other.csv"), {}, {}};
            // The amount follows the count, 2.0 and then 3.0, so no two tax rows are alike. They
            // are taxes, not incomes: an import into another table is enough to overtake this one.
            taxes.rows.append({{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                               {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                               {QStringLiteral("amount"), 1.0 + checks}});
            elsewhere->import_records(taxes);
        }
        return true;
    });
    EXPECT_EQ(outcome.result, ImportRun::Outcome::Result::failed);
    EXPECT_TRUE(outcome.failure.contains(QStringLiteral("Повторите импорт"))) << outcome.failure.toStdString();
    // At least one more check followed the first; the exact number of tries is left open.
    EXPECT_GE(checks, 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")), checks);
    // Each overtaking batch has an import id of its own, and the failed import leaves none.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT import_id) FROM import_journal")), checks);
    // The last import is the latest tax batch, a single row.
    EXPECT_EQ(here->count_last_import(), 1);
}

} // namespace
