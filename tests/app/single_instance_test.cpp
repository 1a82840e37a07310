/*
 * Checks that one copy of the program runs per data folder and that a later start brings the
 * running one forward and ends. The fixture tests start real processes on a shared temporary home
 * and follow them through the lock file, the log and the exit codes. The guard tests use
 * SingleInstanceGuard directly, with two guards in one process or just the names it gives to
 * folders.
 */
#include "app/single_instance_guard.h"
#include "tests/support/program_process.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace {

// A file that is missing or cannot be opened reads as empty text, so the waits below can poll it
// before the program has created it.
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
    // The process id is the first line of the lock file: "4242\ntrelvix\n" gives "4242". With no
    // file yet the result is empty and equals no process id.
    QString lock_pid() const
    {
        return read_text(QDir(data_folder()).filePath(QStringLiteral(".trelvix.lock")))
            .section(QLatin1Char('\n'), 0, 0);
    }

    // A second start on the same folder: it must end by itself, with status 0.
    void expect_second_start_hands_over(ProgramProcess &first)
    {
        // Counted beforehand because one test calls this twice on the same log: the second time
        // the line is already there once, and only a second one proves a new hand-over.
        const int raised_before = log_text().count(QStringLiteral("окно выведено на передний план"));
        ProgramProcess second(home.path());
        ASSERT_TRUE(second.process().waitForFinished(10000)) << "the second start did not end";
        EXPECT_EQ(second.process().exitStatus(), QProcess::NormalExit) << second.output().toStdString();
        EXPECT_EQ(second.process().exitCode(), 0) << second.output().toStdString();
        // The line is written by the running copy, perhaps after the second process has ended, so
        // it is polled for.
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
    // The file's existence proves nothing here, as the killed copy left it behind; the new process
    // id in it shows that the lock was taken over.
    ASSERT_TRUE(ProgramProcess::wait_until(
        [&] { return !next.running() || lock_pid() == QString::number(next.process().processId()); }));
    ASSERT_TRUE(next.running()) << next.output().toStdString();
    expect_second_start_hands_over(next);
}

// Starts at the same moment on one folder: one copy runs, every other one
// hands over and ends by itself (a box would keep it running).
TEST_F(SingleInstanceTest, StartsAtTheSameMomentRunOneCopy)
{
    constexpr int starts = 8;
    std::vector<std::unique_ptr<ProgramProcess>> programs;
    programs.reserve(starts);
    for (int i = 0; i < starts; ++i) {
        // Nothing is waited for between the starts, so the processes compete for the lock.
        programs.push_back(std::make_unique<ProgramProcess>(home.path()));
    }
    const auto running = [&programs] {
        // The processes' ends are heard through the event loop.
        QCoreApplication::processEvents();
        int count = 0;
        for (const auto &program : programs) {
            count += program->running() ? 1 : 0;
        }
        return count;
    };
    // Zero also ends the wait, so that a run in which every copy gave up fails at once on the next
    // line. Of eight starts, seven have to end.
    EXPECT_TRUE(ProgramProcess::wait_until([&] { return running() <= 1; }, 30000)) << running();
    ASSERT_EQ(running(), 1);
    for (const auto &program : programs) {
        if (program->running()) {
            // The survivor has to be the copy named in the lock file; the others must have ended
            // with status 0.
            EXPECT_EQ(lock_pid(), QString::number(program->process().processId()));
        } else {
            EXPECT_EQ(program->process().exitCode(), 0) << program->output().toStdString();
        }
    }
}

// Whatever is found under the lock file's name, with no running copy to
// answer, the start goes on and holds the lock itself.
TEST(SingleInstanceGuardTest, ALockFileNoRunningCopyAnswersForIsTakenOver)
{
    const QString host = QSysInfo::machineHostName();
    const QString machine = QString::fromLatin1(QSysInfo::machineUniqueId());
    QByteArray random(256, '\0');
    // bounded(256) gives 0 to 255, so any byte can occur, including zero and line breaks, and the
    // content differs from run to run.
    for (char &byte : random) {
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    }
    struct Case
    {
        const char *name;
        QByteArray content; // written as the file
        bool directory;
    };
    // The written contents have four lines: process id, program name, host and machine id. Process
    // 1 exists on any running Unix system, so finding the named process alive must not be enough
    // to treat the lock as held.
    const std::vector<Case> cases = {
        {"another computer's", QStringLiteral("4242\ntrelvix\nother-computer\n%1\n").arg(machine).toUtf8(), false},
        {"empty", QByteArray(), false},
        {"random bytes", random, false},
        // A process that runs here has the pid it names, on another machine id.
        {"another machine id", QStringLiteral("1\ntrelvix\n%1\n0123456789abcdef0123456789abcdef\n").arg(host).toUtf8(),
         false},
        {"a live process of this computer", QStringLiteral("1\ntrelvix\n%1\n%2\n").arg(host, machine).toUtf8(), false},
        {"a directory", QByteArrayLiteral("kept"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so no lock or set-aside directory is carried over from the
        // previous one.
        QTemporaryDir root;
        const QString folder = QDir(root.path()).filePath(QStringLiteral("Трелвикс"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString lock = QDir(folder).filePath(QStringLiteral(".trelvix.lock"));
        if (c.directory) {
            ASSERT_TRUE(QDir().mkpath(lock));
            QFile inside(QDir(lock).filePath(QStringLiteral("note.txt")));
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
            inside.write(c.content);
        } else {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        SingleInstanceGuard guard(folder);
        EXPECT_EQ(guard.claim(), SingleInstanceGuard::Claim::first);
        // This process's own id in the first line shows that the old content was replaced, not
        // merely ignored.
        EXPECT_EQ(read_text(lock).section(QLatin1Char('\n'), 0, 0),
                  QString::number(QCoreApplication::applicationPid()));
        if (c.directory) {
            // What the directory held is kept.
            const QStringList kept =
                QDir(folder).entryList({QStringLiteral(".trelvix.lock.old-*")}, QDir::Dirs | QDir::Hidden);
            // The name begins with a dot, so the listing finds it only with QDir::Hidden. Exactly
            // one match means the directory was moved aside whole, and its note is read back
            // below.
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(read_text(QDir(QDir(folder).filePath(kept.first())).filePath(QStringLiteral("note.txt"))),
                      QStringLiteral("kept"));
        }
        // A later start finds it held and asks it to come forward.
        SingleInstanceGuard later(folder);
        // Both guards live in this thread, and wait() counts only signals emitted while it runs.
        // The request therefore has to reach the first guard through the event loop that wait()
        // turns, not within the later guard's claim().
        QSignalSpy asked(&guard, &SingleInstanceGuard::activation_requested);
        EXPECT_EQ(later.claim(), SingleInstanceGuard::Claim::asked_running);
        EXPECT_TRUE(asked.wait(5000));
    }
}

// The name must depend on the folder itself and not on its spelling. Two starts that reach one
// folder by different paths would otherwise look for each other under different names.
TEST(SingleInstanceGuardTest, OneServerNamePerDataFolderWhicheverPathNamesIt)
{
    QTemporaryDir root;
    const QString folder = QDir(root.path()).filePath(QStringLiteral("Трелвикс"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString other = QDir(root.path()).filePath(QStringLiteral("Другой"));
    ASSERT_TRUE(QDir().mkpath(other));
    ASSERT_TRUE(QFile::link(folder, QDir(root.path()).filePath(QStringLiteral("ссылка"))));

    EXPECT_EQ(SingleInstanceGuard::server_name(folder),
              SingleInstanceGuard::server_name(QDir(root.path()).filePath(QStringLiteral("ссылка"))));
    // Going up and back down again ends in the same folder, so the extra steps must not change the
    // name.
    EXPECT_EQ(SingleInstanceGuard::server_name(folder),
              SingleInstanceGuard::server_name(folder + QStringLiteral("/../Трелвикс")));
    EXPECT_NE(SingleInstanceGuard::server_name(folder), SingleInstanceGuard::server_name(other));
}

} // namespace
