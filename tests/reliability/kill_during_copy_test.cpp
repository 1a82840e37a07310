/*
 * Kills a process in the middle of a backup copy and checks that the next program start removes
 * the hidden files left behind, but not the user's own or one still in use. An exclusive lock
 * holds up a forked child's copy until its hidden file appears, and SIGKILL then gives the child
 * no chance to clean up. The leftovers of both cases stay until a real program process is started
 * on the same home.
 */
#include "store/hidden_temp_file.h"
#include "tests/reliability/lock_holder.h"
#include "tests/support/program_process.h"
#include "tests/support/store_fixture.h"
#include "tools/core/auto_backup.h"
#include "tools/core/database_backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>
#include <exception>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class KillDuringCopyTest : public StoreFixture
{
protected:
    QString backups() const { return QDir(home->data_folder()).filePath(QStringLiteral("backups")); }

    QStringList hidden_files() const
    {
        return QDir(backups()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    }
};

TEST_F(KillDuringCopyTest, TheNextStartRemovesWhatAKilledCopyLeftAndNothingElse)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &db_path, const QString &folder)> copy;
    };
    const std::vector<Case> cases = {
        {"the daily copy",
         [](const QString &db_path, const QString &folder) {
             AutoBackup::run(db_path, folder);
         }},
        {"a backup or a restore's safety copy",
         [](const QString &db_path, const QString &folder) {
             DatabaseBackup::create(db_path, folder);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case's leftover is still there during the second, so the wait looks for a rise
        // in the count, not for a first file.
        const int before = hidden_files().size();
        // Another connection's exclusive lock holds the copy up once it has
        // made its hidden file: the kill comes mid-copy.
        LockHolder lock(db->db_path(), LockHolder::Kind::exclusive);
        ASSERT_TRUE(lock.holding());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                c.copy(db->db_path(), backups());
            } catch (const std::exception &) {
            }
            ::_exit(0);
        }
        // The result is kept and asserted only after the child is killed and reaped and the lock
        // released, so a failure leaves no stray process.
        const bool caught = ProgramProcess::wait_until([&] { return hidden_files().size() > before; }, 4000);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(lock.release());
        ASSERT_TRUE(caught) << "the copy made no hidden file";
    }
    ASSERT_EQ(hidden_files().size(), 2);

    // A file of the user's that only looks alike, and one a writer still holds.
    const QString users_own = QDir(backups()).filePath(QStringLiteral(".заметки.txt"));
    QFile file(users_own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const HiddenTempFile at_work(QDir(backups()).filePath(QStringLiteral("trelvix_backup_20240315_120000.db")));

    ProgramProcess next_start(home->path());
    // Up once its daily copy is in place.
    ASSERT_TRUE(ProgramProcess::wait_until([&] {
        // A program that has ended also stops the wait, and the next assertion then reports its
        // output.
        return !next_start.running() ||
               !QDir(backups()).entryList({QStringLiteral("trelvix_auto_*.db")}, QDir::Files).isEmpty();
    })) << next_start.output().toStdString();
    ASSERT_TRUE(next_start.running()) << next_start.output().toStdString();
    next_start.kill();

    // entryList sorts by name, so the order of the expected list matters.
    EXPECT_EQ(hidden_files(), (QStringList{QFileInfo(at_work.path()).fileName(), QStringLiteral(".заметки.txt")}));
}

} // namespace
