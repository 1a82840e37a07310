// The copies of the database run on a worker thread: the window's events go
// on meanwhile, a close stops them without leaving a file under a final name,
// and a writer on another connection does not spoil the copy.
//
// Another process holds a lock on the database file, so the copy waits for it
// (or for the close) as long as the test likes: the lock is let go by a timer
// of the window's thread, which fires only while that thread's events run.

#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "tests/reliability/lock_holder.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_driver.h"
#include "tools/copy_progress_dialog.h"
#include "tools/core/backup_catalog.h"
#include "tools/restore_dialog.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

class CopyThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        window = std::make_unique<MainWindow>();
        // The overview fills once on screen; it reads before the lock is taken.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        backups = QDir(home.data_folder()).filePath(QStringLiteral("backups"));
        QDir(backups).removeRecursively();
        QDir().mkpath(backups);
    }

    void TearDown() override
    {
        window.reset();
        Clock::unpin();
    }

    QStringList backup_files() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString progress_text() const
    {
        auto *dialog = window->findChild<CopyProgressDialog *>();
        if (!dialog || !dialog->isVisible()) {
            return {};
        }
        return dialog->findChild<QLabel *>(QStringLiteral("copy_progress_label"))->text();
    }

    TempHome home;
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
    QString backups;
};

TEST_F(CopyThreadTest, ABackupWaitingForALockedFileLeavesTheWindowsEventsRunning)
{
    window->db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    LockHolder holder(window->db().db_path(), LockHolder::Kind::exclusive);
    ASSERT_TRUE(holder.holding());

    QString shown_while_waiting;
    bool fired = false;
    QTimer::singleShot(200, [&] {
        fired = true;
        shown_while_waiting = progress_text();
        holder.release();
    });
    window->create_backup();

    EXPECT_TRUE(fired);
    EXPECT_EQ(shown_while_waiting, QStringLiteral("Создание резервной копии… 0 %"));
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown().first().title, QStringLiteral("Успех")) << prompt.shown().first().text.toStdString();
    const QStringList files = backup_files();
    ASSERT_EQ(files.size(), 1);
    SQLite::Database copy(QDir(backups).filePath(files.first()).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("SELECT full_name FROM drivers").getString(), "Иванов Иван");
    EXPECT_EQ(progress_text(), QString());
}

TEST_F(CopyThreadTest, ARestoreRunsWithEveryEditOffAndTheEventsRunning)
{
    window->db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    const QString chosen = QDir(home.path()).filePath(QStringLiteral("chosen.db"));
    ASSERT_TRUE(QFile::copy(window->db().db_path(), chosen));
    window->db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Петров Пётр")}});

    // A writer's lock: the safety copy reads on, the restore's write waits.
    LockHolder holder(window->db().db_path(), LockHolder::Kind::immediate);
    ASSERT_TRUE(holder.holding());
    bool fired = false;
    bool content_enabled = true;
    bool menus_enabled = true;
    bool shortcut_enabled = true;
    QTimer::singleShot(300, [&] {
        fired = true;
        content_enabled = window->centralWidget()->isEnabled();
        menus_enabled = window->menuBar()->isEnabled();
        shortcut_enabled = window->findChild<QAction *>(QStringLiteral("action_new_driver"))->isEnabled();
        holder.release();
    });
    prompt.answer_input(chosen);
    prompt.answer_question(QMessageBox::Yes);
    const auto run = widget_driver::drive_dialog<RestoreDialog>(
        [this] { window->restore_backup(); },
        [](RestoreDialog &dialog) { widget_driver::click(dialog, "other_file_button"); });
    ASSERT_TRUE(run.opened);

    EXPECT_TRUE(fired);
    EXPECT_FALSE(content_enabled);
    EXPECT_FALSE(menus_enabled);
    EXPECT_FALSE(shortcut_enabled);
    EXPECT_TRUE(window->centralWidget()->isEnabled());
    EXPECT_TRUE(window->findChild<QAction *>(QStringLiteral("action_new_driver"))->isEnabled());
    ASSERT_FALSE(prompt.shown().isEmpty());
    EXPECT_EQ(prompt.shown().last().title, QStringLiteral("Успех")) << prompt.shown().last().text.toStdString();
    EXPECT_EQ(window->db().get_all_drivers().size(), 1);
    // The safety copy holds both drivers.
    const QStringList files = backup_files();
    ASSERT_EQ(files.size(), 1);
    SQLite::Database safety(QDir(backups).filePath(files.first()).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(safety.execAndGet("SELECT COUNT(*) FROM drivers").getInt(), 2);
}

TEST_F(CopyThreadTest, TheCheckOfTheChosenFileRunsWithTheEventsGoingOnAndCanBeCancelled)
{
    window->db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    const QString chosen = QDir(home.path()).filePath(QStringLiteral("chosen.db"));
    ASSERT_TRUE(QFile::copy(window->db().db_path(), chosen));
    window->db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Петров Пётр")}});
    const auto bytes_of = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray before = bytes_of(window->db().db_path());
    const auto restore_chosen = [&] {
        prompt.answer_input(chosen);
        const auto run = widget_driver::drive_dialog<RestoreDialog>(
            [this] { window->restore_backup(); },
            [](RestoreDialog &dialog) { widget_driver::click(dialog, "other_file_button"); });
        EXPECT_TRUE(run.opened);
    };
    const auto question_asked = [this] {
        return std::any_of(prompt.shown().begin(), prompt.shown().end(), [](const ScriptedPrompt::Shown &shown) {
            return shown.kind == QStringLiteral("warning_question");
        });
    };

    // Another program holds the chosen file: the check waits for it, and
    // "Отмена" ends the restore with nothing asked, said or changed.
    {
        LockHolder holder(chosen, LockHolder::Kind::exclusive);
        ASSERT_TRUE(holder.holding());
        QString shown_while_checking;
        bool cancelled = false;
        QTimer::singleShot(200, [&] {
            shown_while_checking = progress_text();
            if (auto *dialog = window->findChild<CopyProgressDialog *>(); dialog && dialog->isVisible()) {
                widget_driver::click(*dialog, "cancel_button");
                cancelled = true;
            }
        });
        prompt.answer_question(QMessageBox::Yes);
        restore_chosen();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(shown_while_checking, QStringLiteral("Проверка резервной копии…"));
        for (const ScriptedPrompt::Shown &shown : prompt.shown()) {
            EXPECT_EQ(shown.kind, QStringLiteral("open")) << shown.title.toStdString() << shown.text.toStdString();
        }
        EXPECT_EQ(bytes_of(window->db().db_path()), before);
        EXPECT_EQ(backup_files(), QStringList());
        EXPECT_TRUE(window->centralWidget()->isEnabled());
    }

    // Once the file is let go the check passes and only then comes the question.
    prompt.clear();
    LockHolder holder(chosen, LockHolder::Kind::exclusive);
    ASSERT_TRUE(holder.holding());
    bool asked_while_checking = true;
    QTimer::singleShot(200, [&] {
        asked_while_checking = question_asked();
        holder.release();
    });
    prompt.answer_question(QMessageBox::Yes);
    restore_chosen();
    EXPECT_FALSE(asked_while_checking);
    EXPECT_TRUE(question_asked());
    ASSERT_FALSE(prompt.shown().isEmpty());
    EXPECT_EQ(prompt.shown().last().title, QStringLiteral("Успех")) << prompt.shown().last().text.toStdString();
    EXPECT_EQ(window->db().get_all_drivers().size(), 1);
}

TEST_F(CopyThreadTest, AQuitDuringACopyStopsItAndLeavesNoFileUnderAFinalName)
{
    LockHolder holder(window->db().db_path(), LockHolder::Kind::exclusive);
    ASSERT_TRUE(holder.holding());

    // The manual backup: the close comes while it waits.
    QTimer::singleShot(100, [this] { window->close(); });
    window->create_backup();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_EQ(backup_files(), QStringList());

    // The daily copy at start.
    window->show();
    window->make_daily_backup();
    EXPECT_TRUE(
        window->status_bar()->currentMessage().startsWith(QStringLiteral("Создание автоматической резервной копии…")));
    QTimer::singleShot(100, [this] { window->close(); });
    window->wait_for_daily_backup();
    EXPECT_FALSE(window->isVisible());
    // The quit does not wait for the half-written file to be freed: it is
    // hidden, and the next start's clean-up removes it.
    const QStringList left = backup_files();
    ASSERT_EQ(left.size(), 1) << left.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(left.first().startsWith(QLatin1Char('.'))) << left.first().toStdString();
    EXPECT_EQ(BackupCatalog::remove_leftovers(backups), 1);
    EXPECT_EQ(backup_files(), QStringList());
}

TEST_F(CopyThreadTest, AWriterOnAnotherConnectionDuringTheCopyLeavesItConsistent)
{
    // A few megabytes, so the copy spans many of the writer's turns.
    const std::string path = window->db().db_path().toStdString();
    SQLite::Database writer(path, SQLite::OPEN_READWRITE, 10000);
    writer.exec("CREATE TABLE payload (id INTEGER PRIMARY KEY, filler BLOB)");
    writer.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                "INSERT INTO payload (filler) SELECT randomblob(4000) FROM n");

    // Each turn moves one row's worth from one half of a sum to the other in
    // one transaction: any copy of a committed state keeps the sum.
    writer.exec("CREATE TABLE account (id INTEGER PRIMARY KEY, amount INTEGER)");
    writer.exec("INSERT INTO account (id, amount) VALUES (1, 1000000), (2, 0)");
    int turns = 0;
    QTimer hammer;
    hammer.setInterval(0);
    QObject::connect(&hammer, &QTimer::timeout, [&] {
        writer.exec("BEGIN IMMEDIATE");
        writer.exec("UPDATE account SET amount = amount - 1 WHERE id = 1");
        writer.exec("INSERT INTO payload (filler) SELECT randomblob(4000)");
        writer.exec("UPDATE account SET amount = amount + 1 WHERE id = 2");
        writer.exec("COMMIT");
        ++turns;
    });
    hammer.start();
    window->create_backup();
    hammer.stop();

    EXPECT_GT(turns, 0);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown().first().title, QStringLiteral("Успех"));
    const QStringList files = backup_files();
    ASSERT_EQ(files.size(), 1);
    SQLite::Database copy(QDir(backups).filePath(files.first()).toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(copy.execAndGet("PRAGMA integrity_check").getString(), "ok");
    EXPECT_EQ(copy.execAndGet("SELECT SUM(amount) FROM account").getInt(), 1000000);
    const int moved = copy.execAndGet("SELECT amount FROM account WHERE id = 2").getInt();
    EXPECT_EQ(copy.execAndGet("SELECT COUNT(*) FROM payload").getInt(), 4000 + moved);
}

} // namespace
