/*
 * Checks the reads made at startup: the week's events and the month's figures. Constructing
 * StartupReads on an open store performs both, and each result is optional, so one can fail
 * without the other. open_file() does the same on a thread and hands back the store together with
 * its reads through a future, which also carries an error from the opening.
 */
#include "app/startup_reads.h"
#include "store/data_folder.h"
#include "store/database_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/store_fixture.h"
#include "views/overview/overview_tab.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

class StartupReadsTest : public StoreFixture
{
protected:
    // One vehicle feeds both reads. Its insurance date, 20 March, is five days after the 15 March
    // the tests pass in, within the seven days. The oil change was due at 200000 + 38000 = 238000
    // km, and the vehicle stands at 250000.
    void add_vehicle_due_and_income()
    {
        const qint64 vehicle = db->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А123ВС77")},
                                                {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                {QStringLiteral("model"), QStringLiteral("5490")},
                                                {QStringLiteral("current_mileage"), 250000},
                                                {QStringLiteral("osago_date"), QStringLiteral("2024-03-20")}});
        db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                            {QStringLiteral("vehicle_id"), static_cast<qlonglong>(vehicle)},
                            {QStringLiteral("mileage"), 200000},
                            {QStringLiteral("next_change_km"), 38000}});
        // Dated 1 March, so it falls within the month that ends on 15 March.
        db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("vehicle_id"), static_cast<qlonglong>(vehicle)},
                        {QStringLiteral("amount"), 1000.0},
                        {QStringLiteral("description"), QString()}});
    }
};

// What the thread reads is what the alert and the overview would read
// themselves: the week's events and the figures of the month up to today.
TEST_F(StartupReadsTest, ReadsTheWeeksEventsAndTheFiguresOfTheMonthUpToToday)
{
    add_vehicle_due_and_income();
    StartupReads reads(*db, QDate(2024, 3, 15));

    ASSERT_TRUE(reads.events().has_value());
    EXPECT_EQ(reads.events()->days, 7);
    // The expected events come from the store itself, so the test stays right if their wording
    // changes.
    const QVector<UpcomingEvent> upcoming = db->get_upcoming_events(7);
    ASSERT_EQ(reads.events()->upcoming.size(), upcoming.size());
    // Without this, two empty lists would pass as equal.
    ASSERT_FALSE(upcoming.isEmpty());
    for (int i = 0; i < upcoming.size(); ++i) {
        EXPECT_EQ(reads.events()->upcoming.at(i).description, upcoming.at(i).description);
        EXPECT_EQ(reads.events()->upcoming.at(i).date, upcoming.at(i).date);
    }
    EXPECT_EQ(reads.events()->expired.size(), db->get_expired_documents().size());

    ASSERT_TRUE(reads.figures().has_value());
    // The range goes back one calendar month to the same day, from 15 March to 15 February.
    EXPECT_EQ(reads.figures()->start, QDate(2024, 2, 15));
    EXPECT_EQ(reads.figures()->end, QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(reads.figures()->stats.total_income, 1000.0);
    EXPECT_EQ(reads.figures()->stats.active_vehicles, 1);
    // The income is the one operation in the range; the oil change of 10 January lies before its
    // start.
    ASSERT_EQ(reads.figures()->operations.size(), 1);
    EXPECT_EQ(reads.figures()->operations.first().date, QStringLiteral("2024-03-01"));
}

// A failed read gives nothing of its own and is logged; the other stands.
TEST_F(StartupReadsTest, AFailedReadGivesNothingOfItsOwnAndIsLogged)
{
    add_vehicle_due_and_income();
    // The oil query fails; the figures do not read that table.
    exec_sql(QStringLiteral("ALTER TABLE oil_changes RENAME COLUMN next_change_km TO interval_km"));
    // In place before the reads are made, as the failure is logged while they run.
    LogCapture log;

    StartupReads reads(*db, QDate(2024, 3, 15));

    // The failed query ends as an empty optional; no exception leaves the constructor.
    EXPECT_FALSE(reads.events().has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("show_important_events")));
    ASSERT_TRUE(reads.figures().has_value());
    EXPECT_DOUBLE_EQ(reads.figures()->stats.total_income, 1000.0);
}

// The file opened on the thread is the data folder's; a file that is no
// database reaches the caller as the opening's own error.
TEST_F(StartupReadsTest, OpensTheDataFoldersFileOrHandsOnWhyItCouldNot)
{
    if (on_server()) {
        GTEST_SKIP() << "the opening on a thread is the file's";
    }
    add_vehicle_due_and_income();
    {
        // get() blocks until the thread is done. The block around it destroys the opened store at
        // its end, before the file is overwritten below.
        OpenedStore opened = StartupReads::open_file(QDate(2024, 3, 15)).get();
        ASSERT_NE(opened.db, nullptr);
        ASSERT_NE(opened.reads, nullptr);
        EXPECT_EQ(opened.db->db_path(), DataFolder::database_path());
        ASSERT_TRUE(opened.reads->figures().has_value());
        EXPECT_DOUBLE_EQ(opened.reads->figures()->stats.total_income, 1000.0);
    }

    // Closes the fixture's own store too, so that no open connection is left on the file when it
    // is truncated.
    db.reset();
    QFile file(DataFolder::database_path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 41 bytes repeated 200 times make 8200, well over SQLite's 100-byte header. The content
    // matters: SQLite takes an empty file for a new database and would open it without error.
    file.write(QByteArray("This is a shopping list, not a database.\n").repeated(200));
    file.close();
    std::future<OpenedStore> opening = StartupReads::open_file(QDate(2024, 3, 15));
    // open_file() itself returns normally; the error from the thread is thrown again here, in the
    // caller.
    EXPECT_THROW(opening.get(), std::exception);
}

} // namespace
