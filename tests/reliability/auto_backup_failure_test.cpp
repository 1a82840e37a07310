/*
 * Makes the daily automatic backup fail, once through a folder that cannot be written and once
 * through a damaged database, and checks what is shown, logged and left on disk. Each test opens
 * and closes a DatabaseManager first, then prepares older copies and the fault. With the clock
 * pinned to 15 March 2024 it opens a MainWindow, starts the copy with make_daily_backup and calls
 * wait_for_daily_backup before it reads the status bar.
 */
#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/unprivileged_scope.h"
#include "tools/core/backup_names.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include <memory>
#include <sys/stat.h>

namespace {

// ASSERT_EQ returns from this helper only: a failed chmod fails the test, but the caller goes on.
void set_mode(const QString &path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

TEST(AutoBackupFailureTest, AnUnwritableBackupsFolderIsLoggedAndShownAndTheProgramGoesOn)
{
    TempHome home;
    ScriptedPrompt prompt;
    const QString data = home.data_folder();
    const QString backups = QDir(data).filePath(QStringLiteral("backups"));
    QString db_path;
    {
        DatabaseManager db(data);
        db_path = db.db_path();
    }
    // Dated one day before the pinned clock; its known content shows at the end that it was
    // neither removed nor rewritten.
    const QString yesterday = QDir(backups).filePath(
        backup_names::file_name(backup_names::auto_prefix(), QDateTime(QDate(2024, 3, 14), QTime(9, 0))));
    {
        QFile older(yesterday);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older copy");
    }
    // Everything but the backups folder is open to the unprivileged user.
    for (const QString &folder : {home.path(), QFileInfo(data).path()}) {
        set_mode(folder, 0755);
    }
    for (const QString &folder :
         {data, QDir(data).filePath(QStringLiteral("logs")), QDir(data).filePath(QStringLiteral("exports"))}) {
        set_mode(folder, 0777);
    }
    set_mode(db_path, 0666);
    // Mode 0555 takes write access from the owner too, but the superuser ignores it, hence the
    // unprivileged scope below. It is set only after the older copy has been written into the
    // folder.
    set_mode(backups, 0555);

    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const LogCapture log;
    {
        // Declared before the window, so the window is destroyed first, still without privileges.
        UnprivilegedScope unprivileged;
        if (!unprivileged.active()) {
            // GTEST_SKIP returns at once, so the folder mode and the clock are put back here.
            set_mode(backups, 0755);
            Clock::unpin();
            GTEST_SKIP() << unprivileged.why().toStdString();
        }
        // In a writable folder the backup could succeed and the test would prove nothing.
        ASSERT_FALSE(UnprivilegedScope::can_write(backups));
        auto window = std::make_unique<MainWindow>();
        window->make_daily_backup();
        window->wait_for_daily_backup();
        EXPECT_TRUE(window->isVisible());
        const QString status = window->status_bar()->currentMessage();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Не удалось создать автоматическую резервную копию: ")))
            << status.toStdString();
        EXPECT_TRUE(log.contains(status)) << status.toStdString();
        // Never a box that stops the start.
        EXPECT_TRUE(prompt.shown().isEmpty());

        // The program works on.
        window->db().add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                  {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                  {QStringLiteral("model"), QStringLiteral("5490")}});
        EXPECT_EQ(window->db().get_all_vehicles().size(), 1);
    }
    set_mode(backups, 0755);
    Clock::unpin();
    // QDir::Hidden makes a leftover dot file count as well.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(yesterday).fileName()});
    QFile older(yesterday);
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older copy"));
}

TEST(AutoBackupFailureTest, ADamagedDatabaseGivesNoCopyAndNoOlderCopyIsRemoved)
{
    TempHome home;
    ScriptedPrompt prompt;
    const QString data = home.data_folder();
    const QString backups = QDir(data).filePath(QStringLiteral("backups"));
    QString db_path;
    {
        DatabaseManager db(data);
        db_path = db.db_path();
    }
    QStringList older;
    // One copy for each day from 1 to 14 March. The files stay empty, as only their names are
    // compared.
    for (int day = 1; day <= 14; ++day) {
        older.append(backup_names::file_name(backup_names::auto_prefix(), QDateTime(QDate(2024, 3, day), QTime(9, 0))));
        QFile file(QDir(backups).filePath(older.last()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A page no screen reads at start, so the window comes up as usual.
    qint64 page = 0;
    qint64 page_size = 0;
    {
        SQLite::Database db(db_path.toStdString(), SQLite::OPEN_READONLY);
        page = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'calendar_notes'").getInt64();
        page_size = db.execAndGet("PRAGMA page_size").getInt64();
    }
    {
        QFile file(db_path);
        // ReadWrite keeps the existing content, whereas WriteOnly alone would truncate the
        // database.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page 5 with 4096-byte pages would start at 4 * 4096 =
        // 16384. Overwriting exactly one page leaves its neighbours and the file length alone.
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
    }

    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
    const LogCapture log;
    auto window = std::make_unique<MainWindow>();
    window->make_daily_backup();
    window->wait_for_daily_backup();
    Clock::unpin();
    const QString status = window->status_bar()->currentMessage();
    EXPECT_TRUE(status.startsWith(QStringLiteral("Не удалось создать автоматическую резервную копию: база данных "
                                                 "повреждена")))
        << status.toStdString();
    EXPECT_TRUE(log.contains(status));
    // The list was filled in date order and must equal the listing sorted by name, so a new,
    // missing or hidden extra file fails the check.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name), older);
}

} // namespace
