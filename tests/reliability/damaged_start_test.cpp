/*
 * Starts the program on a damaged database or an unusable data folder and checks what the user is
 * told and what is left on disk. Two tests run start_program and give its status to
 * expect_failed_start; the third opens MainWindow itself, since there the window comes up and the
 * damage shows in the views that read it. The database cases depend on their order: a TempHome,
 * fill_database, the damage, FileSnapshot::age, the snapshot, then the start. The prompt belongs
 * to the fixture, so cases that share a test clear it before messages are counted.
 */
#include "app/application.h"
#include "app/log_setup.h"
#include "app/main_window.h"
#include "domain/clock.h"
#include "store/data_folder.h"
#include "store/database_manager.h"
#include "store/sql.h"
#include "tests/reliability/file_snapshot.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/unprivileged_scope.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <vector>

namespace {

class DamagedStartTest : public ::testing::Test
{
protected:
    // The pinned day is the one fill_database gives its incomes, so what asks Clock does not
    // depend on when the test runs.
    void SetUp() override { Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0))); }

    void TearDown() override
    {
        // The early return in start_program skips its own uninstall; this call covers that path
        // and is a repeat after a normal run.
        LogSetup::uninstall();
        Clock::unpin();
    }

    // A database that has been in use: many pages, rows in several tables.
    static void fill_database()
    {
        DatabaseManager db;
        // The vehicles below name driver_id 1, which counts on this being the first driver in a
        // fresh database.
        db.add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
        for (int i = 0; i < 300; ++i) {
            const qint64 vehicle = db.add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("Т%1").arg(i)},
                                                   {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                   {QStringLiteral("model"), QStringLiteral("5490")},
                                                   {QStringLiteral("driver_id"), 1}});
            db.add_income({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                           {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                           {QStringLiteral("vehicle_id"), vehicle},
                           {QStringLiteral("amount"), 1000.0 + i},
                           {QStringLiteral("description"), QStringLiteral("рейс %1").arg(i)}});
        }
    }

    // ASSERT_TRUE leaves only this helper: after a failed resize the test is marked failed, but
    // the calling case runs on.
    static void cut_to(const QString &path, qint64 size)
    {
        QFile file(path);
        ASSERT_TRUE(file.resize(size)) << path.toStdString();
    }

    // What Application::run does once the application object exists. A start
    // that wrongly succeeds is ended by the timer, so it fails the test
    // instead of hanging it.
    int start_program()
    {
        QString error;
        if (!Application::setup_logging(&error)) {
            return Application::fail(error);
        }
        QTimer stop_loop;
        // The timer needs a running event loop to fire, so it is set before Application::start
        // blocks. As a local it dies with this call, and a start that failed at once leaves no
        // late exit(0) for the next case.
        stop_loop.setSingleShot(true);
        QObject::connect(&stop_loop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
        stop_loop.start(200);
        const int status = Application::start(*qApp);
        LogSetup::uninstall();
        return status;
    }

    void expect_failed_start(int status, const QString &reason)
    {
        EXPECT_NE(status, 0);
        // One box exactly: a second message for the same failure fails the test too. With none
        // shown the helper ends here, before it asks for prompt.last().
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.last().kind, QStringLiteral("critical"));
        EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("Не удалось запустить программу: ")))
            << prompt.last().text.toStdString();
        EXPECT_TRUE(prompt.last().text.contains(reason)) << prompt.last().text.toStdString();
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(qobject_cast<MainWindow *>(widget) && widget->isVisible());
        }
    }

    ScriptedPrompt prompt;
};

TEST_F(DamagedStartTest, DamagedDatabaseFileStopsTheStartAndIsLeftAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> damage;
        QString logged; // SQLite's own words, in the log; the box says "файл поврежден"
    };
    // The second cut ends inside a page whatever the page count, taking 4096-byte pages as the
    // third case does. With 40 pages, half is 81920 bytes, the end of page 20, and 1234 more fall
    // inside page 21. With 41 pages, half is already 2048 bytes into page 21, and 3282 is still
    // inside it.
    const std::vector<Case> cases = {
        {"cut to half its size", [](const QString &path) { cut_to(path, QFileInfo(path).size() / 2); },
         QStringLiteral("malformed")},
        {"cut in the middle of a page", [](const QString &path) { cut_to(path, QFileInfo(path).size() / 2 + 1234); },
         QStringLiteral("malformed")},
        {"only the first page left", [](const QString &path) { cut_to(path, 4096); }, QStringLiteral("malformed")},
        {"not a database at all",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 36 bytes 500 times make 18000 bytes of text with no SQLite header. The cut files
             // keep their first page, header included, so SQLite calls them malformed and this one
             // not a database.
             file.write(QByteArray("Дата;Сумма\n2024-03-15;1000\n").repeated(500));
         },
         QStringLiteral("file is not a database")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        prompt.clear();
        fill_database();
        const QString path = DataFolder::database_path();
        // Above 32768 bytes, half the file is more than four pages, so each of the three cuts
        // really removes data.
        ASSERT_GT(QFileInfo(path).size(), 8 * 4096);
        c.damage(path);
        // Ageing changes the modification time, so it has to come before the snapshot that records
        // it.
        ASSERT_TRUE(FileSnapshot::age(path));
        const FileSnapshot before = FileSnapshot::of(path);

        expect_failed_start(start_program(), QStringLiteral("файл поврежден"));
        EXPECT_EQ(FileSnapshot::of(path), before);
        // SQLite keeps its rollback journal under this name; one left here would show that a write
        // had begun.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-journal")));
        // SQLite's own message is in the log.
        QFile log(DataFolder::log_file_path());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(c.logged));
    }
}

TEST_F(DamagedStartTest, DataFolderThatCannotBeCreatedOrWrittenIsReported)
{
    {
        SCOPED_TRACE("the data folder's name is taken by a file");
        TempHome home;
        prompt.clear();
        // Makes the parent folder only, so the last part of the path is free for the blocking
        // file.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(DataFolder::path()).path()));
        QFile blocker(DataFolder::path());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.write("мой файл");
        blocker.close();
        const FileSnapshot before = FileSnapshot::of(DataFolder::path());

        expect_failed_start(start_program(), QStringLiteral("Не удалось создать папку"));
        EXPECT_EQ(FileSnapshot::of(DataFolder::path()), before);
    }
    {
        SCOPED_TRACE("the data folder is read-only");
        TempHome home;
        prompt.clear();
        const QString data = DataFolder::path();
        // With its subfolders already there and writable, the start gets past them and fails at
        // the database file, which would have to be created in the data folder itself. chmod sets
        // 0777 exactly, whatever the umask.
        for (const QString &folder : {QStringLiteral("logs"), QStringLiteral("backups"), QStringLiteral("exports")}) {
            ASSERT_TRUE(QDir().mkpath(QDir(data).filePath(folder)));
            ASSERT_EQ(::chmod(QFile::encodeName(QDir(data).filePath(folder)).constData(), 0777), 0);
        }
        // Reachable for the unprivileged user; the data folder itself is not writable.
        for (const QString &folder : {home.path(), QFileInfo(data).path()}) {
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        // Root is not held back by these permission bits, so the start below has to run inside
        // UnprivilegedScope.
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);

        // Declared outside the inner block so that the checks run after the scope has ended.
        int status = 0;
        {
            UnprivilegedScope unprivileged;
            if (!unprivileged.active()) {
                GTEST_SKIP() << unprivileged.why().toStdString();
            }
            ASSERT_FALSE(UnprivilegedScope::can_write(data));
            status = start_program();
        }
        expect_failed_start(status, QStringLiteral("unable to open database file"));
        EXPECT_FALSE(QFileInfo::exists(DataFolder::database_path()));
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    }
}

TEST_F(DamagedStartTest, DamagedTableIsReportedWhereItIsReadAndTheRestStaysUsable)
{
    TempHome home;
    fill_database();
    const QString path = DataFolder::database_path();
    qint64 incomes_root = 0;
    qint64 page_size = 0;
    {
        DatabaseManager db;
        SQLite::Database connection = db.get_connection();
        incomes_root =
            sql::query_value(connection, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = 'incomes'"))
                .toLongLong();
        page_size = sql::query_value(connection, QStringLiteral("PRAGMA page_size")).toLongLong();
    }
    // Page 1 holds the file header and the schema table; damage there would stop the start itself.
    // A root of 0 means the table was not found.
    ASSERT_GT(incomes_root, 1);
    ASSERT_GT(page_size, 0);
    {
        // An impossible page type on the root page of the incomes table.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1: with 4096-byte pages, root page 5 begins at byte 16384.
        ASSERT_TRUE(file.seek((incomes_root - 1) * page_size));
        ASSERT_EQ(file.write(QByteArray(8, '\xff')), 8);
    }
    ASSERT_TRUE(FileSnapshot::age(path));
    const FileSnapshot before = FileSnapshot::of(path);

    // Nothing the start-up reads is damaged: the window comes up, and each
    // view that reads incomes says so instead of showing wrong figures.
    MainWindow window;
    EXPECT_TRUE(window.isVisible());
    // The pages fill themselves when first shown: the overview from the
    // event loop at start, the others when they are opened.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    ASSERT_FALSE(prompt.shown().isEmpty());
    // The overview's warnings are the baseline: the incomes page must add at least one of its own
    // when opened.
    const int overview_warnings = prompt.shown().size();
    window.tab_widget()->setCurrentWidget(window.incomes_tab());
    EXPECT_GT(prompt.shown().size(), overview_warnings);
    window.tab_widget()->setCurrentWidget(window.vehicles_tab());
    for (const ScriptedPrompt::Shown &shown : prompt.shown()) {
        EXPECT_EQ(shown.kind, QStringLiteral("warning"));
        EXPECT_EQ(shown.text, QStringLiteral("файл поврежден"));
    }
    // One row for each vehicle from fill_database: the vehicles table still reads in full beside
    // the damaged one.
    EXPECT_EQ(window.vehicles_tab()->vehicles_table()->rowCount(), 300);
    EXPECT_EQ(FileSnapshot::of(path), before);
}

} // namespace
