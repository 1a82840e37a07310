#include "tests/support/file_size_limit.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/unprivileged_scope.h"
#include "tools/backup_action.h"
#include "tools/core/backup_writer.h"
#include "tools/core/content_check.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"

#include <SQLiteCpp/Database.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace {

const QString lead = QStringLiteral("Ошибка при создании резервной копии: ");

struct stat stat_of(const QString &path)
{
    struct stat result
    {
    };
    // A failure is recorded but does not stop the test; the caller then gets a zeroed result.
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &result), 0) << path.toStdString();
    return result;
}

// Adds a backup folder and a scripted prompt to the store fixture. The prompt is a member, so it
// is in place before SetUp runs and no real message box can open.
class BackupTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        // The base comes first because it creates `home`, which the next line reads.
        StoreFixture::SetUp();
        backups = QDir(home->data_folder()).filePath(QStringLiteral("backups"));
    }

    void add_vehicle(const QString &plate)
    {
        db->add_vehicle({{QStringLiteral("license_plate"), plate},
                         {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                         {QStringLiteral("model"), QStringLiteral("5490")}});
    }

    // Returns nothing: success and failure alike are seen through `prompt`.
    void run_backup() { BackupAction::run(nullptr, db->db_path(), backups); }

    QString backup_path(const QDateTime &moment) const
    {
        return QDir(backups).filePath(DatabaseBackup::file_name(moment));
    }

    QStringList backup_folder_entries() const
    {
        // Lists folders and hidden files as well, so that any kind of leftover shows up in a
        // comparison.
        return QDir(backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // The plates a database file holds, after it passed its integrity check.
    static QStringList checked_plates(const QString &path)
    {
        // Opening read-only makes a missing file an error instead of creating an empty one.
        SQLite::Database copy(path.toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
        QStringList plates;
        SQLite::Statement query(copy, "SELECT license_plate FROM vehicles ORDER BY id");
        while (query.executeStep()) {
            plates.append(QString::fromStdString(query.getColumn(0).getString()));
        }
        return plates;
    }

    ScriptedPrompt prompt;
    QString backups;
};

TEST_F(BackupTest, CopyIsNamedByTheClockAndKeepsTheSourceTimesAndMode)
{
    add_vehicle(QStringLiteral("А001АА77"));
    const QByteArray source = QFile::encodeName(db->db_path());
    // Set by hand, so that the copy's mode is compared with a known value and not with whatever
    // the umask gave.
    ASSERT_EQ(::chmod(source.constData(), 0640), 0);
    // Times years in the past, with parts of a second: neither the time of copying nor a copy cut
    // to whole seconds would match them.
    const timespec times[2] = {{1600000000, 123456789}, {1650000000, 987654321}}; // access, modification
    ASSERT_EQ(::utimensat(AT_FDCWD, source.constData(), times, 0), 0);

    run_backup();
    // The fixture's clock stands at 2024-03-15 12:00:00, which gives 20240315_120000.
    const QString expected = QDir(backups).filePath(QStringLiteral("trelvix_backup_20240315_120000.db"));
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("information"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Успех"));
    EXPECT_EQ(prompt.last().text, QStringLiteral("Резервная копия создана: ") + expected);

    // Taken before checked_plates() opens the copy, because that read could change its access
    // time.
    const struct stat copy = stat_of(expected);
    // The mask drops the bits for the file's type and leaves the permissions.
    EXPECT_EQ(copy.st_mode & 07777, 0640u);
    EXPECT_EQ(copy.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(copy.st_mtim.tv_nsec, times[1].tv_nsec);
    // Reading the database for the copy may itself touch its access time.
    const struct stat after = stat_of(db->db_path());
    EXPECT_EQ(copy.st_atim.tv_sec, after.st_atim.tv_sec);
    EXPECT_EQ(copy.st_atim.tv_nsec, after.st_atim.tv_nsec);
    EXPECT_EQ(checked_plates(expected), QStringList{QStringLiteral("А001АА77")});
    // Nothing else is left in the folder: no temporary file, no journal.
    EXPECT_EQ(backup_folder_entries(), QStringList{QFileInfo(expected).fileName()});
}

TEST_F(BackupTest, ADatabaseOnAnotherFileSystemIsCopiedByteForByte)
{
    // The kernel copies the bytes only within one file system: from tmpfs the
    // program copies them itself.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        GTEST_SKIP() << "no /dev/shm";
    }
    add_vehicle(QStringLiteral("А001АА77"));
    // More than one step of the copy.
    exec_sql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                       "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', hex(randomblob(500)) FROM n"));
    // Lies on tmpfs and removes itself with its content at the end of the test.
    const QTemporaryDir elsewhere(QStringLiteral("/dev/shm/trelvix_backup_test_XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    const QString source = elsewhere.filePath(QStringLiteral("data.db"));
    ASSERT_TRUE(QFile::copy(db->db_path(), source));
    // Both directions are tried: from tmpfs into the backup folder, and from the home folder out
    // to tmpfs.
    for (const auto &[from, to] : {std::pair{source, backup_path(Clock::now())},
                                   std::pair{db->db_path(), elsewhere.filePath(QStringLiteral("copy.db"))}}) {
        SCOPED_TRACE(from.toStdString() + " -> " + to.toStdString());
        BackupWriter::copy_database(from, to);
        QFile original(from);
        QFile copy(to);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        // 10000 notes of 1000 characters (500 random bytes as hex) take about 10 MB, above the 8
        // MiB asked for here.
        EXPECT_GT(copy.size(), 8 << 20);
        // Compared inside EXPECT_TRUE so that a failure does not print megabytes of bytes.
        EXPECT_TRUE(copy.readAll() == original.readAll());
        EXPECT_EQ(checked_plates(to), QStringList{QStringLiteral("А001АА77")});
    }
}

TEST_F(BackupTest, ASecondBackupInTheSameSecondReplacesTheFirst)
{
    add_vehicle(QStringLiteral("А001АА77"));
    run_backup();
    add_vehicle(QStringLiteral("В002ВВ77"));
    // The clock has not moved, so this run arrives at the same file name as the first.
    run_backup();
    const QDateTime now = Clock::now();
    EXPECT_EQ(backup_folder_entries(), QStringList{DatabaseBackup::file_name(now)});
    // Both plates prove that the file left is the second backup, as the first held one.
    EXPECT_EQ(checked_plates(backup_path(now)), (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));

    // One second later the name differs, and the earlier file stays beside the new one.
    Clock::pin(now.addSecs(1));
    run_backup();
    EXPECT_EQ(backup_folder_entries(),
              (QStringList{DatabaseBackup::file_name(now), DatabaseBackup::file_name(now.addSecs(1))}));
    // Three runs, one message from each: replacing a file asks no question.
    EXPECT_EQ(prompt.shown().size(), 3);
    for (const auto &shown : prompt.shown()) {
        EXPECT_EQ(shown.title, QStringLiteral("Успех"));
    }
}

TEST_F(BackupTest, ACopyThatFailsHalfWayLeavesTheEarlierBackupOfThatSecond)
{
    add_vehicle(QStringLiteral("А001АА77"));
    run_backup();
    const QString path = backup_path(Clock::now());
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    // Closed here and opened again by path after the failed run, so the later read sees whatever
    // file then bears the name.
    earlier.close();

    // Enough data that the copy cannot be written on a full disk.
    exec_sql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                       "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', hex(randomblob(200)) FROM n"));
    prompt.clear();
    {
        // No file may grow past the size of the first backup. The notes added above hold about 800
        // KB (2000 rows of 400 characters), so the new copy must hit the limit. The block ends the
        // limit before the checks.
        const FileSizeLimit limit(static_cast<rlim_t>(before.size()));
        ASSERT_TRUE(limit.active());
        run_backup();
    }
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(lead)) << prompt.last().text.toStdString();
    // The message ends with the system's own text for the error, here "file too large".
    EXPECT_TRUE(prompt.last().text.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << prompt.last().text.toStdString();
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    // One entry: the half-written copy is gone and the earlier backup remains.
    EXPECT_EQ(backup_folder_entries(), QStringList{QFileInfo(path).fileName()});
}

TEST_F(BackupTest, ARemovedBackupsFolderIsCreatedAgain)
{
    // Leaves no folder, so the run below has to create it before it can write.
    ASSERT_TRUE(QDir(backups).removeRecursively());
    run_backup();
    EXPECT_EQ(prompt.last().title, QStringLiteral("Успех"));
    EXPECT_TRUE(QFileInfo::exists(backup_path(Clock::now())));
}

TEST_F(BackupTest, AFolderThatCannotBeWrittenIsReportedAndNothingIsLeft)
{
    // The folder's place is taken by a file.
    ASSERT_TRUE(QDir(backups).removeRecursively());
    {
        QFile blocker(backups);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    run_backup();
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(lead)) << prompt.last().text.toStdString();
    ASSERT_TRUE(QFile::remove(backups));

    // A folder without write permission. Root ignores permissions, so the
    // copy is then made as "nobody", who can read the database.
    ASSERT_TRUE(QDir().mkpath(backups));
    ASSERT_EQ(::chmod(QFile::encodeName(db->db_path()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(backups).constData(), 0555), 0);
    prompt.clear();
    {
        const UnprivilegedScope other_user(
            {home->path(), QDir(home->path()).filePath(QStringLiteral("Documents")), home->data_folder()});
        ASSERT_TRUE(other_user.active()) << other_user.why().toStdString();
        run_backup();
    }
    ::chmod(QFile::encodeName(backups).constData(), 0755);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(lead));
    EXPECT_TRUE(prompt.last().text.endsWith(QString::fromLocal8Bit(std::strerror(EACCES))))
        << prompt.last().text.toStdString();
    EXPECT_TRUE(backup_folder_entries().isEmpty());

    // The program goes on: the next backup works.
    run_backup();
    EXPECT_EQ(prompt.last().title, QStringLiteral("Успех"));
}

TEST_F(BackupTest, AMissingDatabaseFileIsAnErrorNotAnEmptyBackup)
{
    ASSERT_TRUE(QFile::remove(db->db_path()));
    run_backup();
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(lead + QStringLiteral("файл базы данных не найден")))
        << prompt.last().text.toStdString();
    EXPECT_TRUE(backup_folder_entries().isEmpty());
    // SQLite can create a database while opening a path that does not exist; the backup must not
    // bring the lost file back as an empty one.
    EXPECT_FALSE(QFileInfo::exists(db->db_path()));
}

TEST_F(BackupTest, AnotherConnectionsOpenWriteIsLeftOut)
{
    add_vehicle(QStringLiteral("А001АА77"));
    SQLite::Database writer(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
    // Takes the write lock at once and holds it throughout the backup; in rollback journal mode
    // others can still read.
    writer.exec("BEGIN IMMEDIATE");
    writer.exec("INSERT INTO vehicles (license_plate, brand, model) VALUES ('НЕ-СОХРАНЕНО', 'ГАЗ', '3302')");

    run_backup();
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    // The uncommitted row is missing, and the backup did not fail on the writer's lock.
    EXPECT_EQ(checked_plates(backup_path(Clock::now())), QStringList{QStringLiteral("А001АА77")});
    // Comes after the check, so the transaction was open for the whole backup.
    writer.exec("ROLLBACK");
}

TEST_F(BackupTest, AFileInWalModeKeepsTheRowsStillInItsLog)
{
    add_vehicle(QStringLiteral("А001АА77"));
    // A connection that keeps the log from being folded back into the file.
    SQLite::Database holder(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
    holder.exec("PRAGMA journal_mode = WAL");
    // Switches off automatic checkpoints, so the row inserted next stays in the log.
    holder.exec("PRAGMA wal_autocheckpoint = 0");
    holder.exec("INSERT INTO vehicles (license_plate, brand, model) VALUES ('В002ВВ77', 'ГАЗ', '3302')");
    // Proves that the log holds data; a copy of the main file alone would lose the second vehicle.
    ASSERT_GT(QFileInfo(db->db_path() + QStringLiteral("-wal")).size(), 0);

    run_backup();
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    EXPECT_EQ(checked_plates(backup_path(Clock::now())),
              (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));
}

TEST_F(BackupTest, AHotJournalOfAKilledWriterIsRolledBackFirst)
{
    add_vehicle(QStringLiteral("А001АА77"));
    add_vehicle(QStringLiteral("В002ВВ77"));
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                            "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', printf('%0300d', i) FROM n"));
    // Made before the fork, so the child has the path ready as plain bytes.
    const QByteArray path = QFile::encodeName(db->db_path());

    // A writer that changes more pages than its cache holds, so they reach
    // the database file before the commit, and is killed mid-transaction.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child uses the bare SQLite calls and leaves through _exit or the signal, so none of the
    // test's destructors run a second time in it.
    if (child == 0) {
        sqlite3 *connection = nullptr;
        // Status 1 means that the open or the SQL failed, and status 2 that the kill did not take
        // effect. The transaction is never committed, so its journal is left behind.
        if (sqlite3_open_v2(path.constData(), &connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(connection,
                         "PRAGMA cache_size = 10; BEGIN; DELETE FROM vehicles; "
                         "UPDATE calendar_notes SET note = 'X' || hex(randomblob(150));",
                         nullptr, nullptr, nullptr) != SQLITE_OK) {
            ::_exit(1);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Ending by the signal shows that the SQL ran and the transaction was cut off while open.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer exit status " << WEXITSTATUS(status);
    const QString journal = db->db_path() + QStringLiteral("-journal");
    // The journal holds the original pages, which the next connection needs to undo the write.
    ASSERT_TRUE(QFileInfo(journal).size() > 0);

    // A plain copy of the file now holds part of the unfinished write.
    const QString torn = QDir(home->path()).filePath(QStringLiteral("torn.db"));
    // Under the new name the copy has no journal beside it, so SQLite cannot repair it on opening.
    ASSERT_TRUE(QFile::copy(db->db_path(), torn));
    {
        SQLite::Database copy(torn.toStdString(), SQLite::OPEN_READONLY);
        // The torn state may show as a failed integrity check, as notes already rewritten, or as
        // an exception while reading. Any of the three counts.
        bool damaged = false;
        try {
            damaged = copy.execAndGet("PRAGMA integrity_check").getString() != "ok" ||
                      copy.execAndGet("SELECT COUNT(*) FROM calendar_notes WHERE note LIKE 'X%'").getInt() > 0;
        } catch (const std::exception &) {
            damaged = true;
        }
        // Without this the backup could pass although there was nothing to roll back.
        EXPECT_TRUE(damaged);
    }

    run_backup();
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    const QString copy_path = backup_path(Clock::now());
    // The killed writer had deleted all vehicles, so both plates are here only if its work was
    // undone.
    EXPECT_EQ(checked_plates(copy_path), (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));
    SQLite::Database copy(copy_path.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM calendar_notes").getInt(), 3000);
    // The original notes are digits alone, so a leading X could come only from the killed writer.
    EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM calendar_notes WHERE note LIKE 'X%'").getInt(), 0);
}

} // namespace

namespace {

// A stop asked for part-way (at the second figure told) ends the copy: the
// earlier file under the final name is untouched and nothing else is left.
TEST_F(BackupTest, AStopPartWayLeavesTheEarlierFileAndNoTemporaryOne)
{
    for (int i = 0; i < 300; ++i) {
        // The number is padded to three digits, giving 300 different plates from А000АА77 to
        // А299АА77.
        add_vehicle(QStringLiteral("А%1АА77").arg(i, 3, 10, QLatin1Char('0')));
    }
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        std::unique_ptr<SQLite::Database> holder;
        if (wal) {
            // Stays open for the whole round, so the database remains in use in WAL mode while it
            // is copied.
            holder = std::make_unique<SQLite::Database>(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
            holder->exec("PRAGMA journal_mode = WAL");
        }
        // The earlier file is written here by hand, before any backup has made the folder.
        QDir().mkpath(backups);
        const QString target = QDir(backups).filePath(QStringLiteral("copy.db"));
        {
            QFile earlier(target);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        int asked = 0;
        // The first call returns true and the copy goes on; the second returns false and ends it.
        EXPECT_THROW(BackupWriter::copy_database(db->db_path(), target, [&asked](int) { return ++asked < 2; }),
                     BackupWriter::Stopped);
        // Shows that the callback is not asked again after it said stop.
        EXPECT_EQ(asked, 2);
        EXPECT_EQ(backup_folder_entries(), QStringList{QStringLiteral("copy.db")});
        QFile earlier(target);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
        // Clears the name, so the next round starts from a folder without this file.
        QFile::remove(target);
        if (holder) {
            // The mode is stored in the database file, so it is set back after use.
            holder->exec("PRAGMA journal_mode = DELETE");
        }
    }
}

// A stop reaches the check of the rows too, which reads every one of them.
TEST_F(BackupTest, AStopDuringTheCheckOfTheRowsEndsIt)
{
    const QString source = QDir(home->path()).filePath(QStringLiteral("rows.db"));
    BackupWriter::copy_database(db->db_path(), source);
    {
        SQLite::Database other(source.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                   "INSERT INTO taxes (date, tax_type, amount) SELECT '2024-01-01', 'НДС', i FROM n");
    }
    SQLite::Database file(source.toStdString(), SQLite::OPEN_READONLY);
    int asked = 0;
    EXPECT_THROW(ContentCheck::problem_of(file,
                                          [&asked](int percent) {
                                              EXPECT_EQ(percent, -1);
                                              return ++asked < 2;
                                          }),
                 BackupWriter::Stopped);
    EXPECT_EQ(asked, 2);
    // Unstopped, the same file passes, and the connection is left without the question.
    EXPECT_EQ(ContentCheck::problem_of(file, [](int) { return true; }), QString());
    EXPECT_EQ(file.execAndGet("SELECT COUNT(*) FROM taxes").getInt(), 200000);
}

// A stop asked for during the check of a chosen backup ends it at once.
TEST_F(BackupTest, AStopDuringTheCheckOfABackupEndsIt)
{
    const QString source = QDir(home->path()).filePath(QStringLiteral("source.db"));
    BackupWriter::copy_database(db->db_path(), source);
    {
        // Enough rows and index entries that the check takes a while.
        SQLite::Database other(source.toStdString(), SQLite::OPEN_READWRITE);
        other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                   "INSERT INTO calendar_notes (date, note) SELECT date(julianday('2024-01-01') + i), 'x' FROM n");
    }
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        if (wal) {
            SQLite::Database other(source.toStdString(), SQLite::OPEN_READWRITE);
            other.exec("PRAGMA journal_mode = WAL");
        }
        int asked = 0;
        EXPECT_THROW(DatabaseRestore(source,
                                     [&asked](int percent) {
                                         EXPECT_EQ(percent, -1);
                                         return ++asked < 2;
                                     }),
                     BackupWriter::Stopped);
        EXPECT_EQ(asked, 2);
        // Unstopped, the same file passes.
        EXPECT_NO_THROW(DatabaseRestore(source, [](int) { return true; }));
    }
}

// The restore's write, stopped part-way, is rolled back whole.
TEST_F(BackupTest, AStoppedRestoreLeavesTheDatabaseAsItWas)
{
    add_vehicle(QStringLiteral("А001АА77"));
    const QString source = QDir(home->path()).filePath(QStringLiteral("source.db"));
    BackupWriter::copy_database(db->db_path(), source);
    {
        SQLite::Database other(source.toStdString(), SQLite::OPEN_READWRITE);
        // The source now has no vehicles, so a completed restore would be easy to tell from an
        // untouched database.
        other.exec("DELETE FROM vehicles");
        // A dozen megabytes, so the copy takes several steps.
        other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                   "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', hex(randomblob(2000)) FROM n");
    }
    // Reads the whole file before the restore. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    const QByteArray before = [this] {
        QFile file(db->db_path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    int asked = 0;
    // Built without a callback: the check runs to its end, and just the write below is stopped.
    const DatabaseRestore restore(source);
    // Two calls let the write go on and the third stops it, so the stop comes after the work has
    // begun.
    EXPECT_THROW(restore.copy_into(db->db_path(), DatabaseRestore::default_busy_timeout_ms,
                                   [&asked](int) { return ++asked < 3; }),
                 BackupWriter::Stopped);
    EXPECT_EQ(asked, 3);
    QFile file(db->db_path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the raw bytes, which is stricter than finding the same rows.
    EXPECT_EQ(file.readAll(), before);
    // The plate is still there, although the source had none.
    EXPECT_EQ(checked_plates(db->db_path()), QStringList{QStringLiteral("А001АА77")});
}

} // namespace
