#include "tests/support/program_process.h"
#include "tests/support/store_fixture.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/core/restore_marker.h"
#include "tools/core/restore_preparation.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <exception>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class KillDuringRestoreTest : public StoreFixture
{
protected:
    QString backups() const { return QDir(home->data_folder()).filePath(QStringLiteral("backups")); }

    // Rows enough for a page copy of many steps, and one driver to tell the
    // contents apart.
    void fill(const std::string &path, const char *driver, int payload_rows)
    {
        SQLite::Database connection(path, SQLite::OPEN_READWRITE);
        connection.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                        std::to_string(payload_rows) +
                        ") INSERT INTO drivers (full_name, is_active) SELECT hex(randomblob(2000)), 0 FROM n");
        connection.exec(std::string("INSERT INTO drivers (full_name) VALUES ('") + driver + "')");
    }

    // The drivers of the two contents found in the file at `path`, which
    // must pass SQLite's integrity check.
    static std::string drivers_of(const QString &path)
    {
        SQLite::Database connection(path.toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(connection.execAndGet("PRAGMA integrity_check").getString(), "ok");
        return connection
            .execAndGet("SELECT COALESCE(group_concat(full_name), '') FROM drivers "
                        "WHERE full_name IN ('Прежний', 'Из копии')")
            .getString();
    }
};

// The page copy writes the live file without its journal: killed half-way,
// the next start puts the data from just before it back, whole.
TEST_F(KillDuringRestoreTest, TheNextStartPutsTheDataFromBeforeBackWhenTheCopyWasKilled)
{
    const QString live = db->db_path();
    // The backup to restore: another content, larger than the live file.
    const QString source = DatabaseBackup::create(live, backups());
    fill(source.toStdString(), "Из копии", 6000);
    fill(live.toStdString(), "Прежний", 10);
    const QString safety = DatabaseBackup::create(live, QDir(backups()).filePath(QStringLiteral("safety")));
    const QString half_way = QDir(home->path()).filePath(QStringLiteral("half_way"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            const DatabaseRestore checked(source);
            RestoreMarker::copy_with_way_back(checked, live, safety, [&half_way](int percent) {
                if (percent >= 40 && percent < 100) {
                    QFile(half_way).open(QIODevice::WriteOnly);
                    ::pause();
                }
                return true;
            });
        } catch (const std::exception &) {
        }
        ::_exit(0);
    }
    const bool caught = ProgramProcess::wait_until([&] { return QFileInfo::exists(half_way); }, 20000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_TRUE(caught) << "the copy never got half-way";
    ASSERT_TRUE(QFileInfo::exists(RestoreMarker::marker_path(live)));

    db.reset();
    ProgramProcess next_start(home->path());
    ASSERT_TRUE(ProgramProcess::wait_until([&] {
        return !next_start.running() || !QFileInfo::exists(RestoreMarker::marker_path(live));
    })) << next_start.output().toStdString();
    ASSERT_TRUE(next_start.running()) << next_start.output().toStdString();
    next_start.kill();

    EXPECT_EQ(drivers_of(live), "Прежний");
}

// A copy that fails or is stopped half-way puts the safety copy back at once;
// one that ends leaves no marker and the backup's content.
TEST_F(KillDuringRestoreTest, AStoppedCopyPutsTheDataBackAndAFinishedOneKeepsTheBackups)
{
    const QString live = db->db_path();
    const QString source = DatabaseBackup::create(live, backups());
    fill(source.toStdString(), "Из копии", 3000);
    fill(live.toStdString(), "Прежний", 10);
    const QString safety = DatabaseBackup::create(live, QDir(backups()).filePath(QStringLiteral("safety")));
    const DatabaseRestore checked(source);

    EXPECT_THROW(RestoreMarker::copy_with_way_back(checked, live, safety,
                                                   [](int percent) { return percent < 40 || percent == 100; }),
                 BackupWriter::Stopped);
    EXPECT_FALSE(QFileInfo::exists(RestoreMarker::marker_path(live)));
    EXPECT_EQ(drivers_of(live), "Прежний");
    EXPECT_FALSE(RestoreMarker::recover(live));

    RestoreMarker::copy_with_way_back(checked, live, safety);
    EXPECT_FALSE(QFileInfo::exists(RestoreMarker::marker_path(live)));
    EXPECT_EQ(drivers_of(live), "Из копии");
    SQLite::Database connection(live.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(connection.execAndGet("PRAGMA journal_mode").getString(), "delete");
}

// The safety copy is made beside the check, before the question: a live file
// written after it is copied again before its pages are replaced, and a
// connection that read the old content (its pages cached) reads the new.
TEST_F(KillDuringRestoreTest, ALiveFileWrittenAfterTheSafetyCopyIsCopiedAgainAndCachesSeeTheNewContent)
{
    const QString live = db->db_path();
    const QString source = DatabaseBackup::create(live, backups());
    fill(source.toStdString(), "Из копии", 100);
    fill(live.toStdString(), "Прежний", 10);
    const RestorePreparation prepared(source, live, QDir(backups()).filePath(QStringLiteral("safety")));
    fill(live.toStdString(), "Позже", 0);

    SQLite::Database reader(live.toStdString(), SQLite::OPEN_READONLY);
    const auto drivers_read = [&reader] {
        return reader
            .execAndGet("SELECT COALESCE(group_concat(full_name), '') FROM drivers "
                        "WHERE full_name IN ('Прежний', 'Позже', 'Из копии')")
            .getString();
    };
    EXPECT_EQ(drivers_read(), "Прежний,Позже");

    RestoreMarker::copy_with_way_back(prepared.checked(), live, prepared.safety_copy());
    EXPECT_EQ(drivers_of(live), "Из копии");
    EXPECT_EQ(drivers_read(), "Из копии");
    SQLite::Database safety(prepared.safety_copy().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(safety.execAndGet("SELECT COUNT(*) FROM drivers WHERE full_name = 'Позже'").getInt(), 1);
}

// The check refusing the chosen file, or a stop, leaves no safety copy.
TEST_F(KillDuringRestoreTest, ARefusedOrStoppedPreparationLeavesNoSafetyCopy)
{
    const QString live = db->db_path();
    const QString safety_folder = QDir(backups()).filePath(QStringLiteral("safety"));
    const QString damaged = QDir(home->path()).filePath(QStringLiteral("damaged.db"));
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'z'));
    }
    EXPECT_THROW(RestorePreparation(damaged, live, safety_folder), std::runtime_error);
    EXPECT_TRUE(QDir(safety_folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QString source = DatabaseBackup::create(live, backups());
    EXPECT_THROW(RestorePreparation(source, live, safety_folder, [](int) { return false; }), BackupWriter::Stopped);
    EXPECT_TRUE(QDir(safety_folder).entryList(QDir::Files | QDir::Hidden).isEmpty());

    RestorePreparation prepared(source, live, safety_folder);
    EXPECT_TRUE(QFileInfo::exists(prepared.safety_copy()));
    const QString made = prepared.safety_copy();
    prepared.discard();
    EXPECT_FALSE(QFileInfo::exists(made));
}

} // namespace
