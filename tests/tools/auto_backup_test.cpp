#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tools/core/auto_backup.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/backup_names.h"
#include "tools/core/database_backup.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <memory>

namespace {

QDateTime at(int month, int day, int hour, int minute = 0)
{
    return {QDate(2024, month, day), QTime(hour, minute, 0)};
}

QString auto_name(const QDateTime &moment)
{
    return backup_names::file_name(backup_names::auto_prefix(), moment);
}

QString manual_name(const QDateTime &moment)
{
    return backup_names::file_name(backup_names::manual_prefix(), moment);
}

class AutoBackupTest : public ::testing::Test
{
protected:
    void SetUp() override { backups = QDir(home.data_folder()).filePath(QStringLiteral("backups")); }

    void TearDown() override { Clock::unpin(); }

    // One start of the program at `moment`, ended again: the window, then
    // the daily copy, as the program's start does.
    void start_at(const QDateTime &moment)
    {
        // The clock is pinned before the window exists, so the whole start sees the same moment.
        Clock::pin(moment);
        auto window = std::make_unique<MainWindow>();
        window->make_daily_backup();
        // The copy has to be finished before the status text is read and the window is destroyed.
        window->wait_for_daily_backup();
        last_status = window->status_bar()->currentMessage();
    }

    // Hidden files are listed too, so a leftover temporary file would make a comparison fail. The
    // name order makes the result fit for comparing with a fixed list.
    QStringList files() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString in_backups(const QString &name) const { return QDir(backups).filePath(name); }

    void touch(const QString &name) const
    {
        QFile file(in_backups(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
        // One byte is enough, since these tests judge the old copies by name and never open them.
        file.write("x");
    }

    // Declared first, so $HOME is already replaced when the other members are made and is restored
    // after they are gone.
    TempHome home;
    ScriptedPrompt prompt;
    QString backups;
    QString last_status;
};

TEST_F(AutoBackupTest, OneCopyPerLocalDayDecidedByTheNamesInTheFolder)
{
    start_at(at(3, 15, 9));
    ASSERT_EQ(files(), QStringList{auto_name(at(3, 15, 9))});
    EXPECT_EQ(last_status, QStringLiteral("Готово к работе"));

    // The last minute of the same day: the 09:00 copy still covers it, so the folder does not
    // change.
    start_at(at(3, 15, 23, 59));
    EXPECT_EQ(files(), QStringList{auto_name(at(3, 15, 9))});

    QString db_path;
    {
        DatabaseManager db(home.data_folder());
        db.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                        {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                        {QStringLiteral("model"), QStringLiteral("5490")}});
        db_path = db.db_path();
    }
    // The user's own backup of the next day does not stand in for the daily copy.
    Clock::pin(at(3, 16, 7));
    // Made at 07:00, an hour before the start below, so a manual copy of that day is already there
    // when the daily one is decided.
    DatabaseBackup::create(db_path, backups);

    start_at(at(3, 16, 8));
    EXPECT_EQ(files(), (QStringList{auto_name(at(3, 15, 9)), auto_name(at(3, 16, 8)), manual_name(at(3, 16, 7))}));
    // Opens the new copy itself to show that it is a sound database holding the vehicle added
    // after the first day's copy.
    SQLite::Database copy(in_backups(auto_name(at(3, 16, 8))).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(copy.execAndGet("SELECT license_plate FROM vehicles").getString(), "А001АА77");
}

TEST_F(AutoBackupTest, RotationKeepsTheNewestFourteenAutomaticCopiesAndEveryOtherFile)
{
    DatabaseManager db(home.data_folder());
    QStringList february;
    // Fifteen copies, one more than are kept, even before today's is made.
    for (int day = 1; day <= 15; ++day) {
        february.append(auto_name(at(2, day, 10)));
        touch(february.last());
    }
    // A manual backup older than all the copies, a newer manual one, a database name without a
    // time stamp, and an unrelated file.
    const QStringList others = {manual_name(QDateTime(QDate(2023, 1, 1), QTime(0, 0))), manual_name(at(3, 1, 12)),
                                QStringLiteral("trelvix_auto_kopiya.db"), QStringLiteral("notes.txt")};
    for (const QString &name : others) {
        touch(name);
    }

    Clock::pin(at(3, 15, 12));
    const std::optional<QString> made = AutoBackup::run(db.db_path(), backups);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(*made, in_backups(auto_name(at(3, 15, 12))));
    // Fifteen old copies and today's make sixteen; keeping fourteen drops the two of 1 and 2
    // February.
    QStringList expected = february.mid(2) + others + QStringList{auto_name(at(3, 15, 12))};
    // Brings the joined lists into the order in which files() reports them.
    expected.sort();
    EXPECT_EQ(files(), expected);

    // The same day again: nothing made, nothing removed.
    Clock::pin(at(3, 15, 18));
    EXPECT_FALSE(AutoBackup::run(db.db_path(), backups).has_value());
    EXPECT_EQ(files(), expected);

    // A clock set back: the new copy stays although its name is the oldest,
    // and the copies dated after it are neither counted nor removed.
    Clock::pin(at(1, 10, 8));
    ASSERT_TRUE(AutoBackup::run(db.db_path(), backups).has_value());
    // On 10 January the fourteen kept copies all lie in the future, so nothing is dropped and the
    // list just grows by one.
    expected.append(auto_name(at(1, 10, 8)));
    expected.sort();
    EXPECT_EQ(files(), expected);
}

TEST_F(AutoBackupTest, CopiesDatedInTheFutureNeitherCountNorAreRemoved)
{
    DatabaseManager db(home.data_folder());
    QStringList real;
    // Exactly fourteen, so one new copy is enough to push one out.
    for (int day = 1; day <= 14; ++day) {
        real.append(auto_name(at(3, day, 10)));
        touch(real.last());
    }
    // Made once while the clock stood in 2030.
    QStringList future;
    for (int day = 1; day <= 3; ++day) {
        future.append(auto_name(QDateTime(QDate(2030, 1, day), QTime(10, 0))));
        touch(future.last());
    }

    Clock::pin(at(3, 15, 12));
    ASSERT_TRUE(AutoBackup::run(db.db_path(), backups).has_value());

    // Fourteen past copies and today's make fifteen, so 1 March goes. Had the three of 2030 been
    // counted, three more past copies would have gone.
    QStringList expected = real.mid(1) + future + QStringList{auto_name(at(3, 15, 12))};
    expected.sort();
    EXPECT_EQ(files(), expected);
}

// A quit stops the copy: its half-written file is left for the next start,
// whose clean-up removes it.
TEST_F(AutoBackupTest, AStoppedCopyLeavesItsHiddenFileToTheNextStartsCleanUp)
{
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const QString db_path = DatabaseManager().db_path();
    int asked = 0;
    EXPECT_THROW(AutoBackup::run(db_path, backups, [&asked](int) { return ++asked < 2; }), BackupWriter::Stopped);
    const QStringList left = files();
    ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.first().startsWith(QStringLiteral(".trelvix_auto_"))) << left.first().toStdString();
    EXPECT_FALSE(AutoBackup::made_on(backups, Clock::today()));

    EXPECT_EQ(BackupCatalog::remove_leftovers(backups), 1);
    EXPECT_EQ(files(), QStringList());

    // A large leftover goes a step at a time: a stop between the steps
    // (a quit during the clean-up) leaves the rest for the next start.
    const QString large = in_backups(QStringLiteral(".trelvix_auto_20240314_090000.db.Ab12Cd"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(200LL << 20));
    }
    int steps = 0;
    EXPECT_EQ(BackupCatalog::remove_leftovers(backups, [&steps] { return ++steps < 3; }), 0);
    ASSERT_TRUE(QFileInfo::exists(large));
    EXPECT_LT(QFileInfo(large).size(), 200LL << 20);
    EXPECT_EQ(BackupCatalog::remove_leftovers(backups, [] { return true; }), 1);
    EXPECT_EQ(files(), QStringList());
}

} // namespace
