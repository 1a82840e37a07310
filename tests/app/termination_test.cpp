/*
 * Starts the program as a separate process, sends it a termination signal and checks that it shuts
 * down in an orderly way. Each case waits until the backups folder shows the wanted stage, either
 * a finished daily copy or one still being written, and only then sends the signal. Afterwards it
 * checks the exit status, the lock and socket files, the finished copies and the output.
 */
#include "app/single_instance_guard.h"
#include "tests/support/program_process.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <vector>

namespace {

// SIGTERM or SIGHUP ends the program as "Выход" does: status 0, a copy in
// progress stopped with nothing of it left, no lock file and no socket.
TEST(TerminationTest, ASignalToEndClosesTheProgramAsItsMenuDoes)
{
    struct Case
    {
        const char *name;
        int signal_number;
        // Decides both whether a large database is prepared and which stage of the copy is waited
        // for.
        bool during_copy;
    };
    const std::vector<Case> cases = {
        {"SIGTERM while idle", SIGTERM, false},
        {"SIGHUP while idle", SIGHUP, false},
        {"SIGTERM during the daily copy", SIGTERM, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        const QString folder = QDir(home.path()).filePath(QStringLiteral("Documents/Трелвикс"));
        const QString backups = QDir(folder).filePath(QStringLiteral("backups"));
        const QString lock = QDir(folder).filePath(QStringLiteral(".trelvix.lock"));
        if (c.during_copy) {
            // Large enough that the copy is seen at work.
            ASSERT_TRUE(QDir().mkpath(folder));
            // Local to this block, so the connection is closed before the program starts.
            SQLite::Database db(QDir(folder).filePath(QStringLiteral("trelvix_data.db")).toStdString(),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec("CREATE TABLE calendar_notes (id INTEGER PRIMARY KEY AUTOINCREMENT, date TEXT NOT NULL, "
                    "note TEXT NOT NULL, created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP, "
                    "updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP)");
            // Each note is 1000 random bytes in hex, 2000 characters, so 200000 rows come to about
            // 400 MB.
            db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                    "INSERT INTO calendar_notes (date, note) SELECT '2024-01-01', hex(randomblob(1000)) FROM n");
        }
        ProgramProcess program(home.path());
        // The leading * lets the pattern match a name with a prefix, but hidden files appear only
        // if the caller passes QDir::Hidden.
        const auto in_backups = [&backups](QDir::Filters filters) {
            return QDir(backups).entryList({QStringLiteral("*trelvix_auto_*")}, filters | QDir::NoDotAndDotDot);
        };
        if (c.during_copy) {
            // Also stops waiting when the program dies, so a crash is reported at once by the
            // running() check below.
            ASSERT_TRUE(ProgramProcess::wait_until(
                [&] { return !program.running() || !in_backups(QDir::Files | QDir::Hidden).isEmpty(); }));
            ASSERT_TRUE(in_backups(QDir::Files).isEmpty()) << "the copy ended before the signal";
        } else {
            ASSERT_TRUE(
                ProgramProcess::wait_until([&] { return !program.running() || !in_backups(QDir::Files).isEmpty(); }));
        }
        ASSERT_TRUE(program.running()) << program.output().toStdString();
        // The program's temporary folder (ProgramProcess) holds its socket.
        const QString socket =
            QDir(QDir(home.path()).filePath(QStringLiteral(".tmp"))).filePath(SingleInstanceGuard::server_name(folder));
        ASSERT_TRUE(QFile::exists(socket));

        ASSERT_EQ(::kill(static_cast<pid_t>(program.process().processId()), c.signal_number), 0);
        ASSERT_TRUE(program.process().waitForFinished(20000));
        // A process killed by the signal's default action would report CrashExit; NormalExit shows
        // that the program handled it.
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit) << program.output().toStdString();
        EXPECT_EQ(program.process().exitCode(), 0);
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_FALSE(QFile::exists(socket));
        // A copy under its own name is whole; a part-written one keeps its
        // hidden name, which the next start clears.
        for (const QString &name : in_backups(QDir::Files)) {
            SQLite::Database copy(QDir(backups).filePath(name).toStdString(), SQLite::OPEN_READONLY);
            EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok") << name.toStdString();
        }
        EXPECT_TRUE(program.output().contains(QStringLiteral("программа завершается")))
            << program.output().toStdString();
    }
}

} // namespace
