#include "app/main_window.h"
#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_driver.h"
#include "tools/database_backup.h"
#include "tools/database_restore.h"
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

const QString lead = QStringLiteral("Ошибка при восстановлении из резервной копии: ");

QDateTime at(int hour, int minute = 0)
{
    return {QDate(2024, 3, 15), QTime(hour, minute, 0)};
}

QByteArray read_bytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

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

class RestoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The start makes the day's automatic copy of the empty database.
        Clock::pin(at(9));
        window = std::make_unique<MainWindow>();
        widget_driver::open_every_tab(window->tab_widget());
        window->make_daily_backup();
        backups = QDir(home.data_folder()).filePath(QStringLiteral("backups"));
    }

    void TearDown() override
    {
        window.reset();
        Clock::unpin();
    }

    DatabaseManager &db() { return window->db(); }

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

    QStringList backup_files() const { return QDir(backups).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // Opens the restore, picks a file elsewhere, and answers the question.
    void restore_other_file(const QString &path, QMessageBox::StandardButton answer = QMessageBox::Yes)
    {
        prompt.clear();
        prompt.answer_input(path);
        prompt.answer_question(answer);
        const auto run = drive_dialog<RestoreDialog>([this] { window->restore_backup(); },
                                                     [](RestoreDialog &dialog) { click(dialog, "other_file_button"); });
        EXPECT_TRUE(run.opened);
        EXPECT_FALSE(run.still_open);
    }

    bool question_asked() const
    {
        for (const auto &shown : prompt.shown()) {
            if (shown.kind == QStringLiteral("warning_question")) {
                return true;
            }
        }
        return false;
    }

    TempHome home;
    ScriptedPrompt prompt;
    std::unique_ptr<MainWindow> window;
    QString backups;
};

TEST_F(RestoreTest, AListedBackupReplacesTheDataAfterASafetyCopyAndEveryTabShowsIt)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    const QString chosen = DatabaseBackup::create(db().db_path(), backups);
    add_vehicle_with_income(QStringLiteral("В002ВВ77"), 2000.0);
    db().add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    db().add_expense({{QStringLiteral("date"), Clock::today_text()},
                      {QStringLiteral("category"), QStringLiteral("Запчасти")},
                      {QStringLiteral("amount"), 500.0}});
    db().add_tax({{QStringLiteral("date"), Clock::today_text()},
                  {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                  {QStringLiteral("amount"), 300.0}});
    db().set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
    window->refresh_all_tabs();
    // Every table shows the later data before the restore.
    const std::vector<std::pair<const char *, int>> tables = {
        {"vehicles_table", 2}, {"incomes_table", 2}, {"drivers_table", 1}, {"expenses_table", 1}, {"taxes_table", 1}};
    for (const auto &[name, rows] : tables) {
        auto *table = window->findChild<QTableWidget *>(QLatin1String(name));
        ASSERT_NE(table, nullptr) << name;
        EXPECT_EQ(table->rowCount(), rows) << name;
    }
    Clock::pin(at(12));

    prompt.answer_question(QMessageBox::Yes);
    const auto run =
        drive_dialog<RestoreDialog>([this] { window->restore_backup(); },
                                    [&](RestoreDialog &dialog) {
                                        auto *table = widget_driver::child<QTableWidget>(dialog, "backups_table");
                                        ASSERT_NE(table, nullptr);
                                        // Newest first: date and time, kind, size, vehicles, incomes, file.
                                        ASSERT_EQ(table->rowCount(), 2);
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

                                        table->selectRow(0);
                                        click(dialog, "restore_button");
                                    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    ASSERT_EQ(prompt.last().title, QStringLiteral("Успех")) << prompt.last().text.toStdString();
    ASSERT_TRUE(question_asked());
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
    EXPECT_EQ(window->palette(), QApplication::style()->standardPalette());
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Данные восстановлены из резервной копии"));
}

TEST_F(RestoreTest, ARefusedFileOrACancelledQuestionLeavesTheDatabaseByteForByte)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    const QString elsewhere = home.path();

    const QString text_file = QDir(elsewhere).filePath(QStringLiteral("notes.db"));
    {
        QFile file(text_file);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'z'));
    }
    const QString foreign = QDir(elsewhere).filePath(QStringLiteral("foreign.db"));
    {
        SQLite::Database other(foreign.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        other.exec("CREATE TABLE vehicles (id INTEGER PRIMARY KEY, license_plate TEXT)");
    }
    // A copy of the program's own database with the vehicles' page overwritten.
    const QString damaged = QDir(elsewhere).filePath(QStringLiteral("damaged.db"));
    {
        Clock::pin(at(10));
        ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), elsewhere), damaged));
        qint64 page = 0;
        qint64 page_size = 0;
        {
            SQLite::Database copy(damaged.toStdString(), SQLite::OPEN_READONLY);
            page = copy.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'vehicles'").getInt64();
            page_size = copy.execAndGet("PRAGMA page_size").getInt64();
        }
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((page - 1) * page_size));
        file.write(QByteArray(static_cast<int>(page_size), '\x7f'));
    }
    const QString newer = QDir(elsewhere).filePath(QStringLiteral("newer.db"));
    ASSERT_TRUE(QFile::copy(DatabaseBackup::create(db().db_path(), elsewhere), newer));
    {
        SQLite::Database copy(newer.toStdString(), SQLite::OPEN_READWRITE);
        copy.exec("PRAGMA user_version = " + std::to_string(schema::current_version() + 1));
    }
    Clock::pin(at(12));

    const QByteArray before = read_bytes(db().db_path());
    const QStringList backups_before = backup_files();
    struct Case
    {
        const char *name;
        QString path;
        QString reason; // empty: the file is sound and the question is answered No
    };
    const std::vector<Case> cases = {
        {"not a database", text_file, QStringLiteral("файл не является базой данных")},
        {"another program's database", foreign, QStringLiteral("это не база данных программы: нет таблиц")},
        {"damaged", damaged, QStringLiteral("файл поврежден")},
        {"made by a newer version", newer, schema::newer_version_reason()},
        {"missing", QDir(elsewhere).filePath(QStringLiteral("gone.db")), QStringLiteral("файл не найден")},
        {"the database itself", db().db_path(), QStringLiteral("выбран сам файл базы данных программы")},
        {"cancelled", QDir(backups).filePath(backup_files().first()), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        restore_other_file(c.path, QMessageBox::No);
        if (!c.reason.isEmpty()) {
            ASSERT_FALSE(prompt.shown().isEmpty());
            EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
            EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
            EXPECT_TRUE(prompt.last().text.startsWith(lead + c.reason)) << prompt.last().text.toStdString();
            EXPECT_FALSE(question_asked());
        }
        EXPECT_EQ(read_bytes(db().db_path()), before);
        EXPECT_EQ(backup_files(), backups_before);
    }
}

TEST_F(RestoreTest, AnotherConnectionsWriteMakesTheRestoreWaitAndFailWithNothingChanged)
{
    Clock::pin(at(10));
    const QString backup = DatabaseBackup::create(db().db_path(), backups);
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    const QByteArray before = read_bytes(db().db_path());

    SQLite::Database writer(db().db_path().toStdString(), SQLite::OPEN_READWRITE);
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
    writer.exec("ROLLBACK");
    EXPECT_EQ(read_bytes(db().db_path()), before);
    EXPECT_EQ(plates_in(db().db_path()), QStringList{QStringLiteral("А001АА77")});

    // Once the writer is gone the same restore works.
    DatabaseRestore::restore(backup, db().db_path(), 100);
    EXPECT_TRUE(plates_in(db().db_path()).isEmpty());
}

TEST_F(RestoreTest, AnOlderBackupWithoutIndexesOrSomeDefaultsGetsThemBack)
{
    add_vehicle_with_income(QStringLiteral("А001АА77"), 1000.0);
    Clock::pin(at(10));
    const QString older = QDir(home.path()).filePath(QStringLiteral("older.db"));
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
        EXPECT_EQ(query.getColumn(0).getInt(), 1) << index.name.toStdString();
    }
    EXPECT_EQ(db().get_setting(QStringLiteral("oil_change_interval")), QStringLiteral("38000"));
    EXPECT_EQ(restored.execAndGet("SELECT COUNT(*) FROM infrastructure_categories").getInt(), 81);
}

} // namespace
