/*
 * Drives the restore of a database backup from the main window's dialog down to the files on disk.
 * A fixture builds a real window in a temporary home under a pinned clock, with scripted answers
 * standing in for the user. Most tests make a backup, alter that copy through a separate SQLite
 * connection, run the restore, then compare the message shown, the live database and the folder of
 * backups. Two tests call DatabaseRestore directly to check its locking. The clock must be pinned
 * before each backup whose time or name matters, and answers must be queued before the dialog
 * opens.
 */
#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "tests/support/damaged_files.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_driver.h"
#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/profitability_window.h"
#include "tools/restore_dialog.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using widget_driver::click;
using widget_driver::drive_dialog;

// Opening words of the failure messages. The refusal tests compare a message with this text plus
// the reason as a prefix, so whatever follows the reason is free to vary.
const QString lead = QStringLiteral("Ошибка при восстановлении из резервной копии: ");

// Every pinned moment falls on 15.03.2024, so tests differ only by hour and minute. The expected
// dialog rows and the safety copy's file name are derived from these values.
QDateTime at(int hour, int minute = 0)
{
    return {QDate(2024, 3, 15), QTime(hour, minute, 0)};
}

// A failed open is reported as a non-fatal failure and the result is then an empty array. Two
// unreadable files would compare equal, but the test has already failed by then.
QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Reads through a connection of its own, so it sees what is in the file and not what the window or
// its store may hold in memory. Ordering by id gives the plates in the order they were added, and
// lets callers compare whole lists.
QStringList plates_in(const QString &path)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
    QStringList plates;
    SQLite::Statement query(db, "SELECT license_plate FROM vehicles WHERE is_active = 1 ORDER BY id");
    while (query.executeStep()) {
        plates.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return plates;
}

// Shared ground for the tests: a running window over an empty database, with one automatic backup
// dated 09:00 already in the folder. Tests rely on that backup as the second row of the dialog and
// as the first name in backup_files().
class RestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start makes the day's automatic copy of the empty database.
        Clock::pin(at(9));
        // The clock is pinned before the window exists, so anything dated during the start falls
        // at 09:00.
        window = std::make_unique<MainWindow>();
        widget_driver::open_every_tab(window->tab_widget());
        window->make_daily_backup();
        // The daily backup is waited for before a test starts. Without this, a test could list the
        // folder, or compare it before and after, while the copy was still being made.
        window->wait_for_daily_backup();
        backups = QDir(home.data_folder()).filePath(QStringLiteral("backups"));
    }

    void TearDown() override
    {
        // The window goes first, while the clock is still pinned and the temporary home still
        // exists. For a test that has already destroyed it, reset() does nothing.
        window.reset();
        Clock::unpin();
    }

    // The store belongs to the window, so this must not be called after window.reset().
    DatabaseManager &db() { return window->db(); }

    // The income refers to the id just returned, so one call adds exactly one row to each of the
    // two tables. Plates are declared UNIQUE, so calls within one test need different ones.
    void add_vehicle_with_income(const QString &plate, double amount)
    {
        const qint64 id = db().add_vehicle({{QStringLiteral("license_plate"), plate},
                                            {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                            {QStringLiteral("model"), QStringLiteral("5490")}});
        db().add_income({{QStringLiteral("date"), Clock::today_text()},
                         {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                         {QStringLiteral("vehicle_id"), id},
                         {QStringLiteral("amount"), amount}});
    }

    // Hidden files are listed too, so a hidden leftover in the folder would also break a
    // before-and-after comparison. Sorting by name makes two lists comparable and puts the 09:00
    // copy first.
    QStringList backup_files() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Opens the restore, picks a file elsewhere, and answers the question.
    void restore_other_file(const QString &path, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        // Earlier messages are dropped so that question_asked() and prompt.last() speak about this
        // run alone. That matters in the tests that call this helper in a loop.
        prompt.clear();
        prompt.answer_input(path);
        // The answer is queued even when the file is expected to be refused. In that case the
        // question must not come up, which the callers check with question_asked().
        prompt.answer_question(answer);
        const auto run = drive_dialog<RestoreDialog>([this] { window->restore_backup(); },
                                                     [](RestoreDialog &dialog) { click(dialog, "other_file_button"); });
        EXPECT_TRUE(run.opened);
        // The dialog is expected to be closed after every outcome: a restore, a refusal or an
        // answer of No.
        EXPECT_FALSE(run.still_open);
    }

    // Searches the whole record and not just the last message, because a restore that goes through
    // shows its result after the question.
    bool question_asked() const
    {
        for (const auto &shown : prompt.shown()) {
            if (shown.kind == QStringLiteral("warning_question")) {
                return true;
            }
        }
        return false;
    }

    // Members are destroyed in reverse order, so the temporary home outlives the prompt and the
    // window that work on top of it.
    TempHome home;
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
    QString backups;
};

// Follows one restore from the list to the end. The state at 10:00 (one vehicle, one income) is
// copied, more data is added, and the copy is restored at 12:00. Everything added after 10:00 must
// vanish from the live file, the tabs and the open profitability window, yet survive in the safety
// copy.
TEST_F(RestoreTest, AListedBackupReplacesTheDataAfterASafetyCopyAndEveryTabShowsIt)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    // This copy holds one vehicle and one income. All that is written below exists in the live
    // database alone until the safety copy is taken.
    const QString chosen = DatabaseBackup::create(db().db_path(), backups);
    add_vehicle_with_income(QStringLiteral("В002ВВ77"), 2000.0);
    db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    db().add_expense({{QStringLiteral("date"), Clock::today_text()},
                      {QStringLiteral("category"), QStringLiteral("Запчасти")},
                      {QStringLiteral("amount"), 500.0}});
    db().add_tax({{QStringLiteral("date"), Clock::today_text()},
                  {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                  {QStringLiteral("amount"), 300.0}});
    // The dark theme is set after the copy was made, so the restore has to bring back light, both
    // as the stored setting and as the window's palette.
    db().set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    // The rows went in through the store and not through the tabs, so the tables are reloaded
    // before their rows are counted.
    window->refresh_all_tabs();
    // Every table shows the later data before the restore.
    const std::vector<std::pair<const char *, int>> tables = {
        {"vehicles_table", 2}, {"incomes_table", 2}, {"drivers_table", 1}, {"expenses_table", 1}, {"taxes_table", 1}};
    for (const auto &[name, rows] : tables) {
        auto *table = window->findChild<QTableWidget *>(QLatin1String(name));
        // Stops the test if a table is missing. The later loop over the same names relies on this
        // and uses the pointers without checking them.
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->rowCount(), rows) << name;
    }
    // The profitability window open over the data follows the restore too.
    window->open_profitability();
    ProfitabilityWindow *profitability = window->profitability_window();
    ASSERT_NE(profitability, nullptr);
    // The count is kept as a baseline, since the table may hold rows other than vehicles. Losing
    // В002ВВ77 must lower it by exactly one.
    const int profitability_rows = profitability->table()->rowCount();
    // Moves time on from the 10:00 copy, so the safety copy gets a name of its own, which the test
    // works out below from at(12).
    Clock::pin(at(12));

    // Queued before the dialog opens, because the question comes up while drive_dialog is still
    // running.
    prompt.answer_question(QMessageBox::Yes);
    const auto run =
        drive_dialog<RestoreDialog>([this] { window->restore_backup(); },
                                    [&](RestoreDialog &dialog) {
                                        auto *table = widget_driver::child<QTableWidget>(dialog, "backups_table");
                                        // A failed ASSERT in this lambda leaves the lambda and not
                                        // the test, so the checks after the dialog still run.
                                        ASSERT_NE(table, nullptr);
                                        // Newest first: date and time, kind, size, vehicles, incomes, file.
                                        ASSERT_EQ(table->rowCount(), 2);
                                        // Row 0 is the copy made by hand at 10:00 with one vehicle
                                        // and one income. Row 1 is the automatic copy from SetUp,
                                        // taken at 09:00 when there were no vehicles.
                                        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("15.03.2024 10:00:00"));
                                        EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("Ручная"));
                                        EXPECT_TRUE(table->item(0, 2)->text().endsWith(QStringLiteral(" КБ")));
                                        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("1"));
                                        EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("1"));
                                        EXPECT_EQ(table->item(0, 5)->text(), QFileInfo(chosen).fileName());
                                        EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("15.03.2024 09:00:00"));
                                        EXPECT_EQ(table->item(1, 1)->text(), QStringLiteral("Автоматическая"));
                                        EXPECT_EQ(table->item(1, 3)->text(), QStringLiteral("0"));

                                        // No choice yet: said so, the dialog stays.
                                        click(dialog, "restore_button");
                                        EXPECT_EQ(prompt.last().text, QStringLiteral("Выберите резервную копию"));
                                        EXPECT_TRUE(dialog.isVisible());

                                        // The same button is pressed again, now with a row
                                        // selected. This time the dialog goes on to the question,
                                        // which takes the queued Yes.
                                        table->selectRow(0);
                                        click(dialog, "restore_button");
                                    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    ASSERT_TRUE(question_asked());
    // The expected path is built with the program's own naming function and the pinned time, so
    // the test does not repeat the format of the name.
    const QString safety = QDir(backups).filePath(DatabaseBackup::file_name(at(12)));
    EXPECT_TRUE(prompt.last().text.contains(QDir::toNativeSeparators(safety)));
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});
    EXPECT_EQ(db().get_incomes().size(), 1);
    EXPECT_EQ(db().get_setting(QStringLiteral("theme")), QStringLiteral("light"));
    // The data as it was before is kept.
    EXPECT_EQ(plates_in(safety), (QStringList{QStringLiteral("А001АА77"), QStringLiteral("В002ВВ77")}));

    // Every tab shows the restored data.
    const std::vector<std::pair<const char *, int>> restored = {
        {"vehicles_table", 1}, {"incomes_table", 1}, {"drivers_table", 0}, {"expenses_table", 0}, {"taxes_table", 0}};
    for (const auto &[name, rows] : restored) {
        EXPECT_EQ(window->findChild<QTableWidget *>(QLatin1String(name))->rowCount(), rows) << name;
    }
    // The window was opened before the restore and is not reopened, so the new count shows that it
    // was reloaded in place.
    EXPECT_EQ(profitability->table()->rowCount(), profitability_rows - 1);
    EXPECT_EQ(window->palette(), QApplication::style()->standardPalette());
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Данные восстановлены из резервной копии"));
}

// Collects files that must be refused before any question is asked, plus one sound file that the
// user declines. After each of them the database must have the same bytes and the folder the same
// list of backups, so even a safety copy would count as a change.
TEST_F(RestoreTest, ARefusedFileOrACancelledQuestionLeavesTheDatabaseByteForByte)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    const QString elsewhere = home.path();

    const QString text_file = QDir(elsewhere).filePath(QStringLiteral("notes.db"));
    {
        QFile file(text_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name ends in .db but the content is 4096 letters, so the refusal has to come from
        // the content. The enclosing block closes the file, and so flushes it, before it is used.
        file.write(QByteArray(4096, 'z'));
    }
    const QString foreign = QDir(elsewhere).filePath(QStringLiteral("foreign.db"));
    {
        SQLite::Database other(foreign.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // It shares one table name with the program. The expected reason is the missing tables,
        // not the missing columns of vehicles, so the set of tables has to be judged first.
        other.exec("CREATE TABLE vehicles (id INTEGER PRIMARY KEY, license_plate TEXT)");
    }
    // A copy of the program's own database with the vehicles' page overwritten.
    const QString damaged = QDir(elsewhere).filePath(QStringLiteral("damaged.db"));
    {
        Clock::pin(at(10));
        // Backups used as raw material go outside the backups folder. They neither show up in the
        // dialog's list nor disturb the comparison of backup_files().
        ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), elsewhere), damaged));
        qint64 page = 0;
        qint64 page_size = 0;
        {
            SQLite::Database copy(damaged.toStdString(), SQLite::OPEN_READONLY);
            // The root page is looked up in the schema because its number depends on the layout.
            // The connection is closed at the end of the block, before the raw bytes are
            // overwritten.
            page = copy.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'vehicles'").getInt64();
            page_size = copy.execAndGet("PRAGMA page_size").getInt64();
        }
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page 5 of 4096 bytes starts at byte 16384.
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        // Exactly one page is overwritten. The header and the schema on page 1 stay intact, so the
        // file still opens as a database and the damage shows only when the pages are checked.
        file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
    }
    const QString newer = QDir(elsewhere).filePath(QStringLiteral("newer.db"));
    ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), elsewhere), newer));
    {
        SQLite::Database copy(newer.toStdString(), SQLite::OPEN_READWRITE);
        copy.exec("PRAGMA user_version = " + std::to_string(schema::current_version() + 1));
    }
    // Sound copies of the program's file, each changed by one statement.
    const auto altered = [&](const char *name, const std::vector<std::string> &statements) {
        // Each copy is named after its case, so the files do not overwrite one another. The
        // connection closes on return, so the caller gets the path of a finished file.
        const QString path = QDir(elsewhere).filePath(QString::fromUtf8(name) + QStringLiteral(".db"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda has to
        // return a path.
        EXPECT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), elsewhere), path));
        SQLite::Database copy(path.toStdString(), SQLite::OPEN_READWRITE);
        for (const std::string &statement : statements) {
            copy.exec(statement);
        }
        return path;
    };
    const QString dropped_column = altered("dropped", {"ALTER TABLE vehicles DROP COLUMN platon_device_date"});
    // Such a trigger would empty both tables at the next income entered after a restore, while the
    // rows in the file itself look normal. The file has to be refused for containing the trigger
    // at all.
    const QString trigger =
        altered("trigger", {"CREATE TRIGGER wipe AFTER INSERT ON incomes BEGIN DELETE FROM expenses; "
                            "DELETE FROM incomes; END"});
    const QString view = altered("view", {"CREATE VIEW everything AS SELECT * FROM incomes"});
    const QString extra_table = altered("extra_table", {"CREATE TABLE contacts (id INTEGER PRIMARY KEY)"});
    // The index keeps a name the program uses but becomes UNIQUE, which would forbid two incomes
    // on one date. Comparing names alone would let it through, so the definition has to be
    // compared.
    const QString unique_index = altered(
        "unique_index", {"DROP INDEX idx_incomes_date", "CREATE UNIQUE INDEX idx_incomes_date ON incomes (date)"});
    // An index built on another column under the program's definition: every
    // page sound, the index disagreeing with its table.
    const QString stray_index = altered("stray_index", {"PRAGMA writable_schema = ON"});
    put_stray_index(stray_index);
    // The program's fourteen table names, none with the program's columns.
    const QString hollow = QDir(elsewhere).filePath(QStringLiteral("hollow.db"));
    {
        SQLite::Database file(hollow.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const schema::Table &table : schema::tables()) {
            // Each table gets the single column x, so the check of table names passes and the
            // check of columns must stop the file. The expected reason names the first missing
            // columns of vehicles, and the message may list more.
            file.exec((QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral("(x)")).toStdString());
        }
    }
    Clock::pin(at(12));

    // Taken after the last backup has been made from the live database, so the baseline is the
    // state that the restores below start from.
    const QByteArray before = read_bytes(db().db_path());
    const QStringList backups_before = backup_files();
    struct Case
    {
        const char *name;
        QString path;
        QString reason; // empty: the file is sound and the question is answered No
    };
    // The reasons are beginnings of messages, not whole messages. The last case points at the
    // 09:00 copy from SetUp, which is sound, so there the answer No is what keeps the data.
    const std::vector<Case> cases = {
        {"not a database", text_file, QStringLiteral("файл не является базой данных")},
        {"another program's database", foreign, QStringLiteral("это не база данных программы: нет таблиц")},
        {"damaged", damaged, QStringLiteral("файл поврежден")},
        {"an index that disagrees with its table", stray_index, QStringLiteral("файл поврежден")},
        {"made by a newer version", newer, schema::newer_version_reason()},
        {"the program's table names with other columns", hollow,
         QStringLiteral("это не база данных программы: в таблице vehicles нет столбцов id, license_plate")},
        {"a column dropped", dropped_column,
         QStringLiteral("это не база данных программы: в таблице vehicles нет столбцов platon_device_date")},
        {"a trigger", trigger, QStringLiteral("в файле есть чужие объекты: триггер wipe")},
        {"a view", view, QStringLiteral("в файле есть чужие объекты: представление everything")},
        {"another table", extra_table, QStringLiteral("в файле есть чужие объекты: таблица contacts")},
        {"an index of its own under the program's name", unique_index,
         QStringLiteral("в файле есть чужие объекты: индекс idx_incomes_date")},
        {"missing", QDir(elsewhere).filePath(QStringLiteral("gone.db")), QStringLiteral("файл не найден")},
        {"the database itself", db().db_path(), QStringLiteral("выбран сам файл базы данных программы")},
        {"cancelled", QDir(backups).filePath(backup_files().first()), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // With No as the answer, a bad file that got past the checks would still not be restored,
        // and question_asked() would report it.
        restore_other_file(c.path, QMessageBox::No);
        if (!c.reason.isEmpty()) {
            ASSERT_FALSE(prompt.shown().isEmpty());
            EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
            EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
            EXPECT_TRUE(prompt.last().text.startsWith(lead + c.reason)) << prompt.last().text.toStdString();
            EXPECT_FALSE(question_asked());
        }
        // Checked in every case, refused or declined, since neither may leave a trace.
        EXPECT_EQ(read_bytes(db().db_path()), before);
        EXPECT_EQ(backup_files(), backups_before);
    }
}

// Covers files that have the program's tables and open normally, but whose declarations, values or
// surroundings differ. Each is a sound backup with one thing changed, so the reason shown can be
// tied to that change.
TEST_F(RestoreTest, AFileWhoseDeclarationsOrValuesDifferFromTheProgramsIsRefusedWithTheReason)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    db().add_expense({{QStringLiteral("date"), Clock::today_text()},
                      {QStringLiteral("category"), QStringLiteral("Запчасти")},
                      {QStringLiteral("amount"), 500.0}});
    Clock::pin(at(10));
    const QString sound = DatabaseBackup::create(db().db_path(), home.path());
    // Numbers the crafted files (crafted1.db, crafted2.db and so on), because several are made
    // from the same backup while the list of cases is being built.
    int made = 0;
    // A copy of a sound backup, its declarations edited in place (as a tool
    // that writes the schema table would) and then its rows.
    struct Edit
    {
        // One replacement of text inside the stored CREATE statement of the named table.
        std::string table;
        std::string from;
        std::string to;
    };
    // Works in two steps, each on its own connection. The first rewrites the declarations, and the
    // second opens the file afresh, reads the new declarations and runs the statements under them.
    // So an UPDATE to NULL succeeds on a column whose NOT NULL has just been removed.
    const auto crafted = [&](const std::vector<Edit> &declarations, const std::vector<std::string> &statements) {
        QString path = QDir(home.path()).filePath(QStringLiteral("crafted%1.db").arg(++made));
        EXPECT_TRUE(QFile::copy(sound, path));
        {
            SQLite::Database copy(path.toStdString(), SQLite::OPEN_READWRITE);
            // SQLite refuses an ordinary UPDATE of sqlite_master unless this is on. The setting
            // belongs to the connection and does not go into the file.
            copy.exec("PRAGMA writable_schema = ON");
            for (const Edit &declaration : declarations) {
                SQLite::Statement edit(copy, "UPDATE sqlite_master SET sql = replace(sql, ?, ?) "
                                             "WHERE type = 'table' AND name = ? AND instr(sql, ?) > 0");
                edit.bind(1, declaration.from);
                edit.bind(2, declaration.to);
                edit.bind(3, declaration.table);
                edit.bind(4, declaration.from);
                // The instr condition makes the update match no row when the text is not in the
                // declaration. If the program's CREATE text changes, the edit fails here with that
                // text shown, and does not quietly produce an unaltered file.
                EXPECT_EQ(edit.exec(), 1) << declaration.from;
            }
        }
        SQLite::Database copy(path.toStdString(), SQLite::OPEN_READWRITE);
        for (const std::string &statement : statements) {
            copy.exec(statement);
        }
        return path;
    };
    // A backup left with a hot journal beside it: both files as they were
    // while a large change was being written.
    const QString hot = QDir(home.path()).filePath(QStringLiteral("hot.db"));
    {
        const QString source = QDir(home.path()).filePath(QStringLiteral("writing.db"));
        ASSERT_TRUE(QFile::copy(sound, source));
        SQLite::Database writing(source.toStdString(), SQLite::OPEN_READWRITE);
        // With room for about one page in the cache, SQLite has to write changed pages into the
        // file before the commit, after saving the old ones in the journal. That gives a
        // half-written file with a journal that is needed to undo it.
        writing.exec("PRAGMA cache_size = 1");
        writing.exec("BEGIN");
        // Writes 2000 notes of 500 characters, about 1,000,000 characters in all, far more than
        // the tiny cache holds.
        writing.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO calendar_notes (date, note) SELECT '2024-03-15', printf('%0500d', i) FROM n");
        ASSERT_TRUE(QFile::copy(source, hot));
        // SQLite finds a journal by the database's name plus "-journal", so the copy has to be
        // renamed to match. Both copies are taken before the ROLLBACK, which cleans up the source
        // but not them.
        ASSERT_TRUE(QFile::copy(source + QStringLiteral("-journal"), hot + QStringLiteral("-journal")));
        writing.exec("ROLLBACK");
    }
    // A file of version 2 holding a column of a later version, declared otherwise.
    const QString older = QDir(home.path()).filePath(QStringLiteral("version2.db"));
    {
        SQLite::Database file(older.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        schema::create_layout(file, 2);
        // The column is unknown to version 2 but known to a later one as REAL. The expected reason
        // shows that such a column is compared with the later declaration and is not reported as
        // an extra one.
        file.exec("ALTER TABLE expenses ADD COLUMN litres TEXT");
    }
    struct Case
    {
        const char *name;
        QString path;
        QString reason;
    };
    const QString declared = QStringLiteral("таблица объявлена не так, как в программе: ");
    // A UNIQUE constraint is backed by an index of its own, so editing the text of the declaration
    // is not enough. The case below renames the table, creates it again from this shortened
    // statement and moves the rows over. The legacy_alter_table setting keeps foreign keys in
    // other tables pointing at vehicles and not at the renamed vehicles_old.
    QString without_unique_plate = schema::tables().first().create_sql;
    without_unique_plate.replace(QStringLiteral("license_plate TEXT NOT NULL UNIQUE"),
                                 QStringLiteral("license_plate TEXT NOT NULL"));
    // The crafted files are made while this list is being built, so all of them exist before the
    // baseline is read. In the value cases SQLite accepts the statement: a column declared REAL or
    // INTEGER still stores text that does not look like a number. The restore's own checks have to
    // find such rows, and the reason gives their number, here 1.
    const std::vector<Case> cases = {
        {"a foreign key removed",
         crafted({{"incomes", ",\n    FOREIGN KEY (vehicle_id) REFERENCES vehicles (id) ON DELETE SET NULL\n)", "\n)"}},
                 {}),
         declared +
             QStringLiteral("в таблице incomes нет внешнего ключа vehicle_id → vehicles (id) ON DELETE SET NULL")},
        {"NOT NULL removed with an empty amount inside",
         crafted({{"expenses", "amount REAL NOT NULL", "amount REAL"}}, {"UPDATE expenses SET amount = NULL"}),
         declared + QStringLiteral("в таблице expenses столбец amount объявлен как «REAL» вместо «REAL NOT NULL»")},
        {"another type", crafted({{"vehicles", "engine_volume REAL", "engine_volume TEXT"}}, {}),
         declared + QStringLiteral("в таблице vehicles столбец engine_volume объявлен как «TEXT» вместо «REAL»")},
        {"another default", crafted({{"equipment", "DEFAULT 'Требуется'", "DEFAULT 'Куплено'"}}, {}),
         declared + QStringLiteral("в таблице equipment столбец status объявлен как «TEXT DEFAULT 'Куплено'» "
                                   "вместо «TEXT DEFAULT 'Требуется'»")},
        {"a unique constraint removed",
         crafted({}, {"PRAGMA legacy_alter_table = ON", "ALTER TABLE vehicles RENAME TO vehicles_old",
                      without_unique_plate.toStdString(), "INSERT INTO vehicles SELECT * FROM vehicles_old",
                      "DROP TABLE vehicles_old"}),
         declared + QStringLiteral("в таблице vehicles нет ограничения UNIQUE (license_plate)")},
        {"an extra column", crafted({}, {"ALTER TABLE taxes ADD COLUMN secret TEXT"}),
         declared + QStringLiteral("в таблице taxes лишние столбцы secret")},
        {"a text where an amount belongs", crafted({}, {"UPDATE incomes SET amount = 'сто тысяч'"}),
         QStringLiteral("в таблице incomes столбец amount содержит текст в 1 строке")},
        {"a date written another way", crafted({}, {"UPDATE expenses SET date = '15.03.2024'"}),
         QStringLiteral("в таблице expenses столбец date содержит текст не в виде даты в 1 строке")},
        {"an id that is a text", crafted({}, {"UPDATE incomes SET vehicle_id = 'А001АА77'"}),
         QStringLiteral("в таблице incomes столбец vehicle_id содержит текст в 1 строке")},
        {"a reference to a missing record", crafted({}, {"UPDATE incomes SET vehicle_id = 999"}),
         QStringLiteral("в таблице incomes есть ссылки на несуществующие записи таблицы vehicles в 1 строке")},
        {"a hot journal beside it", hot, QStringLiteral("рядом с файлом лежит незавершённый журнал записи")},
        {"an older file with a later column declared otherwise", older,
         declared + QStringLiteral("в таблице expenses столбец litres объявлен как «TEXT» вместо «REAL»")},
    };
    const QByteArray before = read_bytes(db().db_path());
    const QStringList backups_before = backup_files();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restore_other_file(c.path, QMessageBox::No);
        ASSERT_FALSE(prompt.shown().isEmpty());
        EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt.last().text.startsWith(lead + c.reason)) << prompt.last().text.toStdString();
        EXPECT_FALSE(question_asked());
        EXPECT_EQ(read_bytes(db().db_path()), before);
        EXPECT_EQ(backup_files(), backups_before);
    }
    // The backup they were made from passes.
    EXPECT_NO_THROW(DatabaseRestore{sound});
}

// Every earlier version's file, as that version wrote it (its layout, its
// default rows and data), is judged by its own layout and upgraded.
TEST_F(RestoreTest, ABackupOfEveryEarlierVersionIsRestoredAndBroughtUpToDate)
{
    // Guards against an empty loop, which would pass without having tested a single version.
    ASSERT_GE(schema::current_version(), 1);
    for (int version = 0; version < schema::current_version(); ++version) {
        SCOPED_TRACE(version);
        const QString older = QDir(home.path()).filePath(QStringLiteral("version%1.db").arg(version));
        {
            SQLite::Database file(older.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            // Builds the tables as they were in that version. The rows below use only columns that
            // must exist in all the earlier layouts, since the same statements run for each of
            // them.
            schema::create_layout(file, version);
            for (const auto &[key, value] : schema::default_settings()) {
                SQLite::Statement insert(file, "INSERT INTO settings (key, value) VALUES (?, ?)");
                insert.bind(1, key.toStdString());
                insert.bind(2, value.toStdString());
                insert.exec();
            }
            // The file is new, so this driver gets id 1, and so does the vehicle below; the later
            // rows refer to those numbers. The empty employment_date must pass the check of dates
            // as a value not filled in.
            file.exec("INSERT INTO drivers (full_name, birth_date, employment_date) "
                      "VALUES ('Петров Пётр', '1980-05-01', '')");
            file.exec("INSERT INTO vehicles (license_plate, brand, model, driver_id, engine_volume, osago_date) "
                      "VALUES ('Е123КХ77', 'КАМАЗ', '5490', 1, 11.8, '2025-01-31')");
            file.exec("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                      "VALUES (1, 1, '2024-01-10')");
            file.exec("INSERT INTO incomes (date, income_type, vehicle_id, amount) "
                      "VALUES ('2024-03-01', 'Наработка ТС', 1, 138076932.18)");
            file.exec("INSERT INTO maintenance (date, vehicle_id, work_type, work_cost) "
                      "VALUES ('2024-02-01', 1, 'ТО', 1500)");
        }
        // Each version gets its own hour, and so a safety copy of its own: version 0 restores at
        // 10:00, version 1 at 11:00. The hour stays valid up to version 13, which gives 23:00.
        Clock::pin(at(10 + version));
        restore_other_file(older);
        ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
        SQLite::Database restored(db().db_path().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(schema::file_version(restored), schema::current_version());
        // The query throws if the table is missing, so this checks both that import_journal exists
        // after the upgrade and that it is empty.
        EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM import_journal").getInt(), 0);
        EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("Е123КХ77")});
        EXPECT_DOUBLE_EQ(restored.execAndGet("SELECT SUM(amount) FROM incomes").getDouble(), 138076932.18);
        // Asks the window's own store, which has to go on working with the file after it was
        // replaced under it.
        EXPECT_EQ(db().get_all_drivers().size(), 1);
    }
}

// A backup can hold a query that does not finish. Listing the copies must not hang on it: the
// figure that cannot be counted is shown as a dash and the other rows stay complete.
TEST_F(RestoreTest, ACopyWhoseFiguresNeverEndIsListedWithoutThemAndTheListOpens)
{
    Clock::pin(at(10));
    const QString crafted = DatabaseBackup::create(db().db_path(), backups);
    {
        SQLite::Database copy(crafted.toStdString(), SQLite::OPEN_READWRITE);
        copy.exec("DROP TABLE incomes");
        // The view takes the name of the dropped table and its recursion has no limit, so counting
        // its rows would run for ever.
        copy.exec("CREATE VIEW incomes AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                  "SELECT i AS id FROM n");
    }
    QElapsedTimer opened;
    opened.start();
    const auto run = drive_dialog<RestoreDialog>([this] { window->restore_backup(); },
                                                 [&](RestoreDialog &dialog) {
                                                     auto *table =
                                                         widget_driver::child<QTableWidget>(dialog, "backups_table");
                                                     ASSERT_NE(table, nullptr);
                                                     ASSERT_EQ(table->rowCount(), 2);
                                                     // Row 0 is the crafted copy. Its vehicles are still
                                                     // counted, as 0, and only the incomes show a dash.
                                                     // In the untouched 09:00 copy below, the incomes
                                                     // give a real 0, so a dash and a zero stay distinct.
                                                     EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("0"));
                                                     EXPECT_EQ(table->item(0, 4)->text(), QStringLiteral("—"));
                                                     EXPECT_EQ(table->item(1, 4)->text(), QStringLiteral("0"));
                                                     click(dialog, "cancel_button");
                                                 });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
}

// Holds the write lock from a second connection while a restore is attempted with a limit of 100
// ms. The restore must wait, give up with a clear reason and leave the file as it was, then
// succeed once the lock is released.
TEST_F(RestoreTest, AnotherConnectionsWriteMakesTheRestoreWaitAndFailWithNothingChanged)
{
    Clock::pin(at(10));
    // Made before the vehicle is added, so a successful restore shows as an empty list of plates.
    const QString backup = DatabaseBackup::create(db().db_path(), backups);
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    const QByteArray before = read_bytes(db().db_path());

    SQLite::Database writer(db().db_path().toStdString(), SQLite::OPEN_READWRITE);
    // IMMEDIATE takes the write lock at once and not at the first write, so the lock is surely
    // held when the restore begins.
    writer.exec("BEGIN IMMEDIATE");
    writer.exec("INSERT INTO vehicles (license_plate, brand, model) VALUES ('В002ВВ77', 'ГАЗ', '3302')");
    QElapsedTimer waited;
    waited.start();
    try {
        DatabaseRestore::restore(backup, db().db_path(), 100);
        ADD_FAILURE() << "the restore went through a held write lock";
    } catch (const std::runtime_error &error) {
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("файл базы данных занят другой программой, данные не изменены (database is locked)"));
    }
    // It waited for the lock before giving up.
    EXPECT_GE(waited.elapsed(), 90);
    // Ends the transaction and drops the uncommitted vehicle, so the bytes can be compared with
    // those read before it. The connection stays open but no longer holds a lock.
    writer.exec("ROLLBACK");
    EXPECT_EQ(read_bytes(db().db_path()), before);
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});

    // Once the writer is gone the same restore works.
    DatabaseRestore::restore(backup, db().db_path(), 100);
    EXPECT_TRUE(plates_in(db().db_path()).isEmpty());
}

// Between the check of a backup and its copying, another program could change the file, and
// unchecked data would be restored. The DatabaseRestore object keeps writers out of the file for
// as long as it lives.
TEST_F(RestoreTest, NoOtherConnectionCanChangeTheCheckedFileBeforeItIsCopied)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    const QString backup = DatabaseBackup::create(db().db_path(), backups);
    add_vehicle_with_income(QStringLiteral("В002ВВ77"), 2000.0);

    const DatabaseRestore checked(backup);
    SQLite::Database writer(backup.toStdString(), SQLite::OPEN_READWRITE);
    // The delete must fail while checked is alive. If it went through, the copy below would bring
    // over a database without vehicles.
    EXPECT_THROW(writer.exec("DELETE FROM vehicles"), SQLite::Exception);
    checked.copy_into(db().db_path());
    // The second vehicle was added after the backup, so its absence shows that the copy really
    // took place.
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});
}

// Upgrading must also repair what an old file lacks: indexes, a setting and a category. The file
// is marked as version 0 and one item of each default list is removed, while the user's own rows
// stay.
TEST_F(RestoreTest, AnOlderBackupWithoutIndexesOrSomeDefaultsGetsThemBack)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    const QString older = QDir(home.path()).filePath(QStringLiteral("older.db"));
    // Renamed and not copied, so that the file leaves the backups folder and is chosen as a file
    // from elsewhere.
    ASSERT_TRUE(QFile::rename(DatabaseBackup::create(db().db_path(), backups), older));
    {
        SQLite::Database copy(older.toStdString(), SQLite::OPEN_READWRITE);
        for (const schema::Index &index : schema::indexes()) {
            copy.exec((QStringLiteral("DROP INDEX ") + index.name).toStdString());
        }
        copy.exec("PRAGMA user_version = 0");
        copy.exec("DELETE FROM settings WHERE key = 'oil_change_interval'");
        copy.exec("DELETE FROM infrastructure_categories WHERE name = 'Уголь'");
    }
    Clock::pin(at(12));

    restore_other_file(older);
    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});
    SQLite::Database restored(db().db_path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(restored.execAndGet("PRAGMA integrity_check").getString(), "ok");
    for (const schema::Index &index : schema::indexes()) {
        SQLite::Statement query(restored, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = ?");
        query.bind(1, index.name.toStdString());
        ASSERT_TRUE(query.executeStep());
        // Looked up by name for each index of the program. The count must be exactly 1, so an
        // index that was not created again is reported by its name.
        EXPECT_EQ(query.getColumn(0).getInt(), 1) << index.name.toStdString();
    }
    EXPECT_EQ(db().get_setting(QStringLiteral("oil_change_interval")), QStringLiteral("38000"));
    // The total includes the category deleted above, so a restore that did not put it back would
    // give 80.
    EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM infrastructure_categories").getInt(), 81);
}

} // namespace

namespace {

// Asking for the mode without giving a value does not change it. WAL is recorded in the file
// itself, so a new connection sees it as well.
QString journal_mode_of(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(file.execAndGet("PRAGMA journal_mode").getString());
}

// The page size and the journal mode are stored in the file, so both could come over with a
// backup. The restored file must take the backup's page size but keep the journal mode it had
// before.
TEST_F(RestoreTest, BackupsInWalModeOrWithLargePagesAreRestoredAndTheLiveFileKeepsItsJournalMode)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    struct Case
    {
        const char *name;
        bool backup_in_wal;
        int backup_page_size;
        bool live_in_wal;
    };
    const std::vector<Case> cases = {
        {"a backup in WAL mode", true, 4096, false},
        {"a backup with 65536-byte pages", false, 65536, false},
        {"a WAL backup with 65536-byte pages", true, 65536, false},
        {"65536-byte pages into a live file in WAL mode", false, 65536, true},
    };
    // The four cases run at 10:00, 11:00, 12:00 and 13:00, so the copies made in different passes
    // carry different times.
    int hour = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Clock::pin(at(hour++));
        const QString candidate = QDir(home.path()).filePath(QString::fromUtf8(c.name) + QStringLiteral(".db"));
        ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), home.path()), candidate));
        {
            SQLite::Database copy(candidate.toStdString(), SQLite::OPEN_READWRITE);
            // A plate that the live database does not have at this point, so finding it afterwards
            // proves that this candidate was restored.
            copy.exec("UPDATE vehicles SET license_plate = 'В777ВВ77'");
            // A new page size takes effect when VACUUM rebuilds the file. Both steps come before
            // the switch to WAL, because the page size cannot be changed in WAL mode.
            copy.exec("PRAGMA page_size = " + std::to_string(c.backup_page_size));
            copy.exec("VACUUM");
            if (c.backup_in_wal) {
                copy.exec("PRAGMA journal_mode = WAL");
                // Rows still in the log count too.
                copy.exec("PRAGMA wal_autocheckpoint = 0");
                // This change is written in WAL mode, and МАЗ is looked for after the restore.
                // Candidates without WAL keep КАМАЗ.
                copy.exec("UPDATE vehicles SET brand = 'МАЗ'");
            }
        }
        {
            SQLite::Database live(db().db_path().toStdString(), SQLite::OPEN_READWRITE);
            // The mode is set in both directions, so a pass does not depend on what the one before
            // it left.
            live.exec(c.live_in_wal ? "PRAGMA journal_mode = WAL" : "PRAGMA journal_mode = DELETE");
        }
        // Read back from the file and not taken from the case, so the comparison below is with the
        // mode that was really in force.
        const QString live_mode = journal_mode_of(db().db_path());

        restore_other_file(candidate);

        ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
        EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("В777ВВ77")});
        EXPECT_EQ(journal_mode_of(db().db_path()), live_mode);
        SQLite::Database live(db().db_path().toStdString(), SQLite::OPEN_READONLY);
        EXPECT_EQ(live.execAndGet("PRAGMA page_size").getInt(), c.backup_page_size);
        EXPECT_EQ(live.execAndGet("PRAGMA integrity_check").getString(), "ok");
        EXPECT_EQ(QString::fromStdString(live.execAndGet("SELECT brand FROM vehicles").getString()),
                  c.backup_in_wal ? QStringLiteral("МАЗ") : QStringLiteral("КАМАЗ"));
        // The store goes on writing to it.
        EXPECT_NO_THROW(db().set_setting(QStringLiteral("theme"), QStringLiteral("light")));
        // Besides showing that the store can still write, this puts the plate and brand back for
        // the next pass. Without it the live row would keep В777ВВ77, and МАЗ from a WAL case
        // would be carried into the next backup, where КАМАЗ is expected.
        db().update_vehicle(db().get_all_vehicles().first().value(QStringLiteral("id")).toLongLong(),
                            {{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                             {QStringLiteral("brand"), QStringLiteral("КАМАЗ")}});
    }
}

// Covers a failure that comes after the live file has already been replaced. The program must then
// put the earlier data back from the copy taken just before, say so, and report no success at any
// point.
TEST_F(RestoreTest, AFileThatCannotBeBroughtUpToDateIsReplacedByTheDataFromJustBefore)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    // It passes every check, but the cost item it lacks cannot be added: the
    // table's counter of keys has run out.
    const QString crafted = QDir(home.path()).filePath(QStringLiteral("crafted.db"));
    ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), home.path()), crafted));
    {
        SQLite::Database copy(crafted.toStdString(), SQLite::OPEN_READWRITE);
        // Marks the crafted data, so the live database shows afterwards which of the two files it
        // holds.
        copy.exec("UPDATE vehicles SET license_plate = 'В777ВВ77'");
        copy.exec("DELETE FROM infrastructure_categories WHERE name = 'Уголь'");
        // This is the largest 64-bit integer. SQLite gives an AUTOINCREMENT table a key above the
        // stored counter, so with none left the insert of the missing category fails, although
        // reading and checking the file succeed.
        copy.exec("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'infrastructure_categories'");
    }
    Clock::pin(at(12));

    restore_other_file(crafted);

    ASSERT_EQ(prompt.last().title, QStringLiteral("Ошибка")) << prompt.last().text.toStdString();
    EXPECT_TRUE(prompt.last().text.startsWith(lead)) << prompt.last().text.toStdString();
    EXPECT_TRUE(prompt.last().text.contains(QStringLiteral("Прежние данные возвращены из копии")));
    // Looks through all the messages, so a success shown before the error would be caught too.
    for (const auto &shown : prompt.shown()) {
        EXPECT_NE(shown.title, QStringLiteral("Успех"));
    }
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});
    EXPECT_EQ(db().get_setting(QStringLiteral("theme")), QStringLiteral("light"));
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Данные восстановлены из резервной копии"));
    // The next start opens the file as it was.
    window.reset();
    // The window is closed first, so the folder is opened again as at a fresh start. TearDown can
    // still run, since resetting an empty pointer does nothing.
    EXPECT_NO_THROW(DatabaseManager again(home.data_folder()));
}

} // namespace
