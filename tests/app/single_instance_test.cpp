/*
 * Starts the real program as separate processes on one temporary home and checks that a second
 * start hands over to the first and ends. The processes are watched through what they leave on
 * disk: the process id in the lock file, the automatic backup and the lines in the log. A killed
 * copy is then followed by a fresh start on the same folder. The last test checks the server name
 * alone, without starting the program.
 */
#include "app/single_instance_guard.h"
#include "tests/support/program_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A file that is missing or cannot be opened reads as empty text, so the polling loops simply take
// it as not ready yet.
QString read_text(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString data_folder() const { return QDir(home.path()).filePath(QStringLiteral("Documents/Трелвикс")); }
    QString log_text() const { return read_text(QDir(data_folder()).filePath(QStringLiteral("logs/trelvix.log"))); }
    // Takes the text before the first line break, which the tests compare with the id of a running
    // process. An absent file gives an empty string, which matches no id.
    QString lock_pid() const
    {
        return read_text(QDir(data_folder()).filePath(QStringLiteral(".trelvix.lock")))
            .section(QLatin1Char('\n'), 0, 0);
    }

    // A second start on the same folder: it must end by itself, with status 0.
    void expect_second_start_hands_over(ProgramProcess &first)
    {
        // Counted before the second start, because the log is shared by the whole test: the later
        // handover already finds the earlier line and needs one more.
        const int raised_before = log_text().count(QStringLiteral("окно выведено на передний план"));
        ProgramProcess second(home.path());
        ASSERT_TRUE(second.process().waitForFinished(10000)) << "the second start did not end";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit) << second.output().toStdString();
        EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
        // Polled, since the running copy may write its line after the second process has ended.
        EXPECT_TRUE(ProgramProcess::wait_until([&] {
            return log_text().count(QStringLiteral("окно выведено на передний план")) > raised_before;
        })) << log_text().toStdString();
        EXPECT_TRUE(first.running()) << first.output().toStdString();
    }

    QTemporaryDir home;
};

TEST_F(SingleInstanceTest, ASecondStartBringsTheRunningWindowForwardAndEndsAndAKilledCopyBlocksNothing)
{
    ProgramProcess first(home.path());
    // The wait also ends if the program exits early, so the next check fails promptly with its
    // output instead of after a timeout.
    ASSERT_TRUE(ProgramProcess::wait_until(
        [&] { return !first.running() || lock_pid() == QString::number(first.process().processId()); }));
    ASSERT_TRUE(first.running()) << first.output().toStdString();
    // Up: the window and the socket come before the daily copy is made.
    ASSERT_TRUE(ProgramProcess::wait_until([&] {
        return !QDir(QDir(data_folder()).filePath(QStringLiteral("backups")))
                    .entryList({QStringLiteral("trelvix_auto_*.db")}, QDir::Files)
                    .isEmpty();
    }));
    expect_second_start_hands_over(first);

    // Killed: its lock file and socket stay behind, and the next start takes them over.
    first.kill();
    ASSERT_TRUE(QFile::exists(QDir(data_folder()).filePath(QStringLiteral(".trelvix.lock"))));
    ProgramProcess next(home.path());
    // The file still holds the killed process's id at first, so its presence is not enough; the id
    // has to change to the new one.
    ASSERT_TRUE(ProgramProcess::wait_until(
        [&] { return !next.running() || lock_pid() == QString::number(next.process().processId()); }));
    ASSERT_TRUE(next.running()) << next.output().toStdString();
    expect_second_start_hands_over(next);
}

TEST(SingleInstanceGuardTest, OneServerNamePerDataFolderWhicheverPathNamesIt)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Трелвикс"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = QDir(root.path()).filePath(QStringLiteral("Другой"));
    ASSERT_TRUE(QDir().mkpath(other));
    // The link and both folders really exist on disk, so a path can be resolved to the folder it
    // points to.
    ASSERT_TRUE(QFile::link(folder, QDir(root.path()).filePath(QStringLiteral("ссылка"))));

    EXPECT_EQ(SingleInstanceGuard::server_name(folder),
              SingleInstanceGuard::server_name(QDir(root.path()).filePath(QStringLiteral("ссылка"))));
    EXPECT_EQ(SingleInstanceGuard::server_name(folder),
              SingleInstanceGuard::server_name(folder + QStringLiteral("/../Трелвикс")));
    // A constant name would pass the two checks above, so a different folder must give a different
    // one.
    EXPECT_NE(SingleInstanceGuard::server_name(folder), SingleInstanceGuard::server_name(other));
}

} // namespace
