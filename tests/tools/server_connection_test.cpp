/*
 * Drives the main window and its server dialog against databases of a running PostgreSQL test
 * cluster. A test usually triggers a menu entry or button in the first lambda of drive_dialog and
 * works the opened dialog in the second. Afterwards it compares what is left behind: the widgets,
 * the choice kept by ServerChoice, the password file, and the rows on the server. Answers to
 * message boxes are given to the shared prompt before the step that raises them. Tests that create
 * a database of their own drop it as their last step.
 */
#include "app/application.h"
#include "store/postgres_engine.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tools/core/pgpass_file.h"
#include "tools/core/server_choice.h"
#include "tools/server_connection_dialog.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

using namespace widget_driver;

// The entry of the "Файл" menu with that text; a test that finds none fails.
QAction *file_menu_action(MainWindow &window, const QString &text)
{
    // EXPECT_NE records a failure but lets the function go on, and ASSERT_NE cannot be used in a
    // function that returns a value. The empty list therefore stands in for a missing menu, and
    // the caller gets nullptr, which it has to check before triggering.
    const auto *menu = window.findChild<QMenu *>(QStringLiteral("file_menu"));
    EXPECT_NE(menu, nullptr);
    for (QAction *action : menu ? menu->actions() : QList<QAction *>()) {
        if (action->text() == text) {
            return action;
        }
    }
    ADD_FAILURE() << "no entry " << text.toStdString();
    return nullptr;
}

// The window on the file, connected to a database of the test cluster through the menu.
class ServerConnectionTest : public MainWindowFixture
{
};

TEST_F(ServerConnectionTest, TheDialogChecksConnectsAndRemembersTheServerWithoutItsPassword)
{
    ASSERT_NO_FATAL_FAILURE(build_window());
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" — ") + db->data_description()));
    const ServerAddress target = PostgresCluster::instance().create_database();
    QAction *action = file_menu_action(*window, QStringLiteral("Подключение к серверу…"));
    ASSERT_NE(action, nullptr);
    // The spy has to exist before the dialog opens. Connect is pressed twice below, and the
    // expected count of 1 shows that the failed attempt announces nothing.
    QSignalSpy chosen(window.get(), &MainWindow::data_choice_changed);

    const DialogRun run = drive_dialog<ServerConnectionDialog>(
        [&] { action->trigger(); },
        [&](ServerConnectionDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Подключение к серверу"));
            auto *ssl = child<QComboBox>(dialog, "ssl_mode_combo");
            EXPECT_EQ(widget_reading::combo_texts(ssl), ServerConnectionDialog::ssl_mode_texts());
            retype(child<QLineEdit>(dialog, "host_edit"), target.host);
            child<QSpinBox>(dialog, "port_spin")->setValue(target.port);
            retype(child<QLineEdit>(dialog, "database_edit"), QStringLiteral("no_such_database"));
            retype(child<QLineEdit>(dialog, "user_edit"), target.user);
            retype(child<QLineEdit>(dialog, "password_edit"), QStringLiteral("секрет"));
            // Entry 0 is the mode that is read back from the remembered choice as "disable"
            // further down.
            ssl->setCurrentIndex(0);
            click(dialog, "check_button");
            EXPECT_EQ(child<QLabel>(dialog, "result_label")->text(),
                      QStringLiteral("на сервере нет такой базы данных"));
            click(dialog, "connect_button");
            // A failed connection must leave the dialog open, so the user can correct the database
            // name and try again.
            EXPECT_TRUE(dialog.isVisible());
            retype(child<QLineEdit>(dialog, "database_edit"), target.database);
            // The window goes on with its events while the server is asked.
            bool ticked = false;
            // A zero timer fires only when control returns to an event loop. As nothing else runs
            // between this line and the check of ticked, the flag can turn true only if events
            // were handled during the click.
            QTimer::singleShot(0, &dialog, [&ticked] { ticked = true; });
            click(dialog, "check_button");
            EXPECT_TRUE(ticked) << "the check waited on the window's thread";
            // The dialog must accept input after the answer has arrived, because the connect
            // button is pressed next.
            EXPECT_TRUE(dialog.isEnabled());
            EXPECT_TRUE(child<QLabel>(dialog, "result_label")
                            ->text()
                            .startsWith(QStringLiteral("Подключение установлено: PostgreSQL ")));
            click(dialog, "connect_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(chosen.count(), 1);

    const std::optional<ServerAddress> remembered = ServerChoice::load();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->database, target.database);
    EXPECT_EQ(remembered->ssl_mode, QStringLiteral("disable"));
    // The remembered address comes back without a password; the password is looked for in the
    // password file below.
    EXPECT_TRUE(remembered->password.isEmpty());
    QFile settings(ServerChoice::settings_path());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(settings.readAll()).contains(QStringLiteral("секрет")));
    QFile pgpass(PgpassFile::path());
    // libpq on Unix ignores a password file that group or others can access, so a file with looser
    // permissions would make the stored password useless. The mask keeps just the listed bits, and
    // the result must be empty.
    EXPECT_EQ(pgpass.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(pgpass.open(QIODevice::ReadOnly));
    // The whole file is compared, so the failed attempt with no_such_database must not have left a
    // line either. With port 5433 and a database named d, the content would be
    // localhost:5433:d:postgres:секрет and a line feed.
    EXPECT_EQ(QString::fromUtf8(pgpass.readAll()),
              QStringLiteral("localhost:%1:%2:postgres:секрет\n").arg(target.port).arg(target.database));

    // The next start opens the server, and says so in the title bar.
    std::unique_ptr<DatabaseManager> store = Application::open_store(Application::chosen_server({}));
    // Asked before the next line, which moves the store into the window and leaves this pointer
    // null.
    EXPECT_TRUE(store->is_server());
    MainWindow on_server(std::move(store));
    EXPECT_TRUE(on_server.windowTitle().endsWith(QStringLiteral(" — сервер localhost/") + target.database));

    // "Работать с файлом на этом компьютере" goes back.
    const DialogRun back = drive_dialog<ServerConnectionDialog>(
        [&] {
            QAction *choose = file_menu_action(on_server, QStringLiteral("Подключение к серверу…"));
            // Inside a lambda, ASSERT_NE returns from the lambda alone. The check of back.opened
            // after the run is what stops the test.
            ASSERT_NE(choose, nullptr);
            choose->trigger();
        },
        [&](ServerConnectionDialog &dialog) {
            // The dialog of a new window starts from the remembered choice, not from blank fields.
            EXPECT_EQ(child<QLineEdit>(dialog, "database_edit")->text(), target.database);
            click(dialog, "file_button");
        });
    ASSERT_TRUE(back.opened);
    // Going back to the file clears the remembered server, so load() gives an empty optional.
    EXPECT_FALSE(ServerChoice::load());
    PostgresCluster::instance().drop_database(target.database);
}

TEST_F(ServerConnectionTest, MovingTheFileToAServerShowsTheComparisonAndOpensTheServerWhenAsked)
{
    add_vehicle(QStringLiteral("А123ВС77"));
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 1500.5}});
    ASSERT_NO_FATAL_FAILURE(build_window());
    const ServerAddress target = PostgresCluster::instance().create_database();
    QSignalSpy chosen(window.get(), &MainWindow::data_choice_changed);
    // Set ahead of the run, because both the result and the question after it are shown before
    // drive_dialog returns.
    prompt->answer_question(QMessageBox::Yes);
    const DialogRun run = drive_dialog<ServerConnectionDialog>(
        [&] {
            QAction *move = file_menu_action(*window, QStringLiteral("Перенести данные на сервер…"));
            ASSERT_NE(move, nullptr);
            move->trigger();
        },
        [&](ServerConnectionDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Перенести данные на сервер"));
            // isVisible() is also false for a child of a hidden window; the dialog is open here,
            // so the button itself must be hidden.
            EXPECT_FALSE(child<QPushButton>(dialog, "file_button")->isVisible());
            retype(child<QLineEdit>(dialog, "host_edit"), target.host);
            child<QSpinBox>(dialog, "port_spin")->setValue(target.port);
            retype(child<QLineEdit>(dialog, "database_edit"), target.database);
            retype(child<QLineEdit>(dialog, "user_edit"), target.user);
            child<QComboBox>(dialog, "ssl_mode_combo")->setCurrentIndex(0);
            click(dialog, "connect_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    ASSERT_GE(prompt->shown().size(), 2);
    // Prompts are listed in the order shown. The question comes last and the comparison just
    // before it, so with two entries this is index 0.
    const ScriptedPrompt::Shown result = prompt->shown().at(prompt->shown().size() - 2);
    EXPECT_EQ(result.title, QStringLiteral("Перенос данных"));
    EXPECT_TRUE(result.text.contains(QStringLiteral("Проверка: число записей и суммы всех таблиц совпадают.")))
        << result.text.toStdString();
    // Formatted by QLocale because Russian grouping uses a no-break space, which is easily
    // mistyped as a plain one. The amount reads 1 500,50, and arg() puts it in both places of %1
    // in the expected line.
    const QString amount = QLocale(QLocale::Russian).toString(1500.5, 'f', 2);
    EXPECT_TRUE(result.text.contains(QStringLiteral("incomes: 1 = 1; amount %1 = %1").arg(amount)))
        << result.text.toStdString();
    EXPECT_EQ(chosen.count(), 1);
    ASSERT_TRUE(ServerChoice::load());
    EXPECT_EQ(ServerChoice::load()->database, target.database);
    // A separate store built from the remembered address counts the income, so the check does not
    // depend on what the window shows.
    DatabaseManager server(QString(), *ServerChoice::load());
    EXPECT_EQ(server.count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 1);

    // The same database a second time: refused, nothing changes.
    prompt->clear();
    // Only the SSL mode is set this time; host, port, database and user stay as the dialog fills
    // them.
    drive_dialog<ServerConnectionDialog>(
        [&] {
            QAction *move = file_menu_action(*window, QStringLiteral("Перенести данные на сервер…"));
            ASSERT_NE(move, nullptr);
            move->trigger();
        },
        [&](ServerConnectionDialog &dialog) {
            child<QComboBox>(dialog, "ssl_mode_combo")->setCurrentIndex(0);
            click(dialog, "connect_button");
        });
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("critical"));
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("уже есть записи")));
    // Had the income been copied again as a new row, the count would be 2.
    EXPECT_EQ(server.count_incomes(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 1);
    PostgresCluster::instance().drop_database(target.database);
}

// A server that cannot be reached at start is named, and only what the user picks opens.
TEST_F(ServerConnectionTest, AnUnreachableServerAtStartOffersTheDialogOrTheFileAndOpensNothingUnasked)
{
    ServerAddress gone = PostgresCluster::instance().admin_address();
    // Only the port changes, so the host still answers. The test relies on nothing listening on
    // port 1, which gives the refusal expected in the message below.
    gone.port = 1;

    // An empty optional plays the user who cancels the choice: the caller then gets no store at
    // all, not a silent fallback to the file.
    prompt->answer_input(std::nullopt);
    EXPECT_EQ(Application::open_store_or_ask(gone), nullptr);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("item"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Сервер недоступен"));
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("сервер не отвечает: подключение отклонено")));
    EXPECT_TRUE(prompt->last().text.contains(gone.description()));

    prompt->answer_input(QStringLiteral("Работать с файлом на этом компьютере"));
    const std::unique_ptr<DatabaseManager> file = Application::open_store_or_ask(gone);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->is_server());
    // The file opened is the fixture's own. The description shows the path with the platform's
    // separators, hence the conversion.
    EXPECT_EQ(file->data_description(), QDir::toNativeSeparators(db->db_path()));
}

// The window over a database on the server: an income added, edited and removed through the tab.
class ServerWindowTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The variable is set before the base SetUp and removed after the base TearDown, so it
        // holds for the fixture's whole life.
        qputenv("TRELVIX_TEST_ENGINE", "postgresql");
        MainWindowFixture::SetUp();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // The environment belongs to the whole process, so without this later tests would inherit
        // the setting.
        qunsetenv("TRELVIX_TEST_ENGINE");
    }
};

TEST_F(ServerWindowTest, AnIncomeIsAddedEditedAndDeletedOnTheServer)
{
    ASSERT_TRUE(on_server());
    // The window gets a store of its own, apart from the fixture's db.
    window = std::make_unique<MainWindow>(Application::open_store(server_address()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    IncomesTab *tab = window->incomes_tab();
    window->tab_widget()->setCurrentWidget(tab);
    auto *table = child<QTableWidget>(*tab, "incomes_table");

    const DialogRun added = drive_dialog<IncomeDialog>(
        [&] { click(*tab, "add_income_button"); },
        [&](IncomeDialog &dialog) {
            child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 10));
            retype(child<QDoubleSpinBox>(dialog, "amount"),
                   widget_reading::typed_amount(QStringLiteral("1234"), QStringLiteral("56")));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(added.opened);
    EXPECT_FALSE(added.still_open);
    const RecordList stored = rows(QStringLiteral("SELECT id, amount FROM incomes"));
    ASSERT_EQ(stored.size(), 1);
    // EXPECT_EQ compares doubles exactly, so the amount must come back as the same double as
    // 1234.56, with no rounding on the way.
    EXPECT_EQ(stored.first().value(QStringLiteral("amount")).toDouble(), 1234.56);
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(widget_reading::cell(table, 0, 4), QStringLiteral("1 234,56 ₽"));

    widget_reading::select_row(table, 0);
    const DialogRun edited = drive_dialog<IncomeDialog>(
        [&] { click(*tab, "edit_income_button"); },
        [&](IncomeDialog &dialog) {
            retype(child<QDoubleSpinBox>(dialog, "amount"),
                   widget_reading::typed_amount(QStringLiteral("2000"), QStringLiteral("25")));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(edited.opened);
    EXPECT_EQ(scalar(QStringLiteral("SELECT amount FROM incomes")).toDouble(), 2000.25);
    EXPECT_EQ(widget_reading::cell(table, 0, 4), QStringLiteral("2 000,25 ₽"));

    // Selected anew, so the deletion does not depend on the selection surviving the edit.
    widget_reading::select_row(table, 0);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_income_button");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Доход удален"));
}

TEST_F(ServerWindowTest, ABackupOfTheServerIsPostgresqlsOwnDumpInTheBackupsFolder)
{
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 77.5}});
    window = std::make_unique<MainWindow>(Application::open_store(server_address()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->create_backup();
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех")) << prompt->last().text.toStdString();
    // The data is on the server, yet the dumps go to a backups folder beside the fixture's
    // database path.
    const QString backups = QDir(QFileInfo(db->db_path()).dir()).filePath(QStringLiteral("backups"));
    const QStringList dumps = QDir(backups).entryList({QStringLiteral("trelvix_backup_*.dump")}, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    // Hidden files are counted too, so a temporary or partial file left next to the dump would
    // make this 2.
    EXPECT_EQ(QDir(backups).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Резервная копия создана: ") + QDir(backups).filePath(dumps.first()));

    // The daily copy is a dump too, once a day.
    for (int start = 0; start < 2; ++start) {
        window->make_daily_backup();
        // Waiting lets the first copy finish before the second round, which must then add no other
        // file.
        window->wait_for_daily_backup();
    }
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("trelvix_auto_*.dump")}, QDir::Files).size(), 1);

    // The restore of a server offers the server's dumps, not the file's copies; cancelled, it changes nothing.
    prompt->clear();
    window->restore_backup();
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("item"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Копия данных сервера:"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);

    // PostgreSQL's own reader knows it, with the incomes in it.
    QProcess list;
    // With --list, pg_restore prints the archive's table of contents without connecting to a
    // server or restoring anything. It has to be on the PATH; if it cannot start, waitForFinished
    // returns false and the test stops there.
    list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QDir(backups).filePath(dumps.first())});
    ASSERT_TRUE(list.waitForFinished(30000));
    EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    // In that listing, TABLE DATA marks a table's contents, while its definition has a separate
    // TABLE entry.
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardOutput()).contains(QStringLiteral("TABLE DATA public incomes")));
}

} // namespace
