// Two workstations on one database of the test process's throw-away cluster:
// what one saves appears in the other's window by itself.

#include "app/live_refresh.h"
#include "app/main_window.h"
#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "tests/support/eventually.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/temp_home.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tools/core/auto_backup.h"
#include "tools/core/backup_names.h"
#include "tools/core/server_restore.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/expenses_tab.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"
#include "views/overview/overview_tab.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using widget_driver::DialogRun;
using widget_driver::drive_dialog;

class LiveRefreshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TempHome>();
        address = PostgresCluster::instance().create_database();
        elsewhere = std::make_unique<DatabaseManager>(QString(), address);
        prompt = std::make_unique<ScriptedPrompt>();
    }

    void TearDown() override
    {
        window.reset();
        prompt.reset();
        elsewhere.reset();
        PostgresCluster::instance().drop_database(address.database);
        home.reset();
    }

    // An income of today (the tab lists the latest), the `order`-th of the test.
    void add_income(int order, double amount)
    {
        Q_UNUSED(order);
        elsewhere->add_income({{QStringLiteral("date"), Clock::today().toString(Qt::ISODate)},
                               {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                               {QStringLiteral("amount"), amount}});
    }

    static QVariant selected_id(QTableWidget *table)
    {
        const QList<QTableWidgetItem *> chosen = table->selectedItems();
        return chosen.isEmpty() ? QVariant() : table->item(chosen.first()->row(), 0)->data(Qt::DisplayRole);
    }

    std::unique_ptr<TempHome> home;
    ServerAddress address;
    std::unique_ptr<DatabaseManager> elsewhere;
    std::unique_ptr<ScriptedPrompt> prompt;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LiveRefreshTest, AnIncomeSavedElsewhereAppearsKeepingTheChoiceAndALostServerIsSaidAndRecovered)
{
    add_income(1, 100.0);
    add_income(2, 200.0);
    const qint64 truck = elsewhere->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("А001АА77")},
                                                 {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                                 {QStringLiteral("model"), QStringLiteral("5490")}});
    window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>(QString(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // A filter chosen on another tab, which the return of the server keeps.
    ExpensesTab *expenses = window->expenses_tab();
    ASSERT_NO_FATAL_FAILURE(widget_reading::choose(expenses->vehicle_filter(), QStringLiteral("А001АА77")));
    IncomesTab *tab = window->incomes_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QTableWidget *table = tab->incomes_table();
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(widget_reading::select_row(table, 1));
    const QVariant chosen = selected_id(table);
    ASSERT_TRUE(chosen.isValid());

    add_income(3, 300.0);
    ASSERT_TRUE(eventually([&] { return table->rowCount() == 3; })) << table->rowCount();
    EXPECT_EQ(selected_id(table), chosen);

    auto *state = window->status_bar()->findChild<QLabel *>(QStringLiteral("connection_state"));
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->text().isEmpty());
    PostgresCluster::instance().stop();
    ASSERT_TRUE(eventually([&] { return state->text() == LiveRefresh::lost_text(); })) << state->text().toStdString();
    PostgresCluster::instance().start();
    ASSERT_TRUE(eventually([&] { return state->text().isEmpty(); }, 20000)) << state->text().toStdString();
    EXPECT_TRUE(prompt->shown().isEmpty()) << "the return is no error";
    EXPECT_EQ(expenses->vehicle_filter()->currentData().toLongLong(), truck);

    // Listening again: the next change elsewhere arrives as before.
    add_income(4, 400.0);
    ASSERT_TRUE(eventually([&] { return table->rowCount() == 4; })) << table->rowCount();
    EXPECT_EQ(selected_id(table), chosen);
}

// Another workstation adds, renames and removes vehicles and adds a driver:
// every vehicle filter, the overview and the dialogs opened afterwards follow
// by themselves, the filters keeping what the user chose; an open dialog is
// left as it was until it closes.
TEST_F(LiveRefreshTest, VehiclesAndDriversChangedElsewhereReachEveryListKeepingTheChoice)
{
    const auto vehicle = [](const char *plate) {
        return Record{{QStringLiteral("license_plate"), QString::fromUtf8(plate)},
                      {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                      {QStringLiteral("model"), QStringLiteral("5490")}};
    };
    const qint64 first = elsewhere->add_vehicle(vehicle("А001АА77"));
    const qint64 second = elsewhere->add_vehicle(vehicle("В002ВВ77"));
    window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>(QString(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    IncomesTab *incomes = window->incomes_tab();
    ExpensesTab *expenses = window->expenses_tab(); // built, then hidden behind the incomes
    window->tab_widget()->setCurrentWidget(incomes);
    ASSERT_NO_FATAL_FAILURE(widget_reading::choose(incomes->vehicle_filter(), QStringLiteral("В002ВВ77")));
    ASSERT_NO_FATAL_FAILURE(widget_reading::choose(expenses->vehicle_filter(), QStringLiteral("А001АА77")));
    QLabel *active = window->overview_tab()->stat_cards().value(QStringLiteral("active_vehicles"));
    ASSERT_NE(active, nullptr);
    ASSERT_EQ(active->text(), QStringLiteral("2"));

    // Added and renamed elsewhere: the chosen vehicle stays chosen, under its new plate.
    const qint64 third = elsewhere->add_vehicle(vehicle("Е003ЕЕ77"));
    Record renamed = vehicle("К222КК77");
    ASSERT_TRUE(elsewhere->update_vehicle(second, renamed));
    const QStringList after_rename{fixed_texts::all_filter(), QStringLiteral("А001АА77"), QStringLiteral("Е003ЕЕ77"),
                                   QStringLiteral("К222КК77")};
    ASSERT_TRUE(eventually([&] { return widget_reading::combo_texts(incomes->vehicle_filter()) == after_rename; }))
        << widget_reading::combo_texts(incomes->vehicle_filter()).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(incomes->vehicle_filter()->currentData().toLongLong(), second);
    EXPECT_EQ(incomes->vehicle_filter()->currentText(), QStringLiteral("К222КК77"));
    EXPECT_EQ(widget_reading::combo_texts(expenses->vehicle_filter()), after_rename);
    EXPECT_EQ(expenses->vehicle_filter()->currentData().toLongLong(), first);
    // The overview, hidden meanwhile, reads the register once it is shown.
    window->tab_widget()->setCurrentWidget(window->overview_tab());
    ASSERT_TRUE(eventually([&] { return active->text() == QStringLiteral("3"); })) << active->text().toStdString();
    window->tab_widget()->setCurrentWidget(incomes);

    // Removed elsewhere: a filter that stood on it stands on "all" again.
    elsewhere->delete_vehicle(first);
    ASSERT_TRUE(eventually([&] { return expenses->vehicle_filter()->findData(first) < 0; }));
    EXPECT_EQ(expenses->vehicle_filter()->currentIndex(), 0);
    EXPECT_EQ(incomes->vehicle_filter()->currentData().toLongLong(), second);

    // A dialog opened afterwards lists what the register holds now; one open
    // while a vehicle comes is left alone, and the filters follow once it closes.
    elsewhere->add_driver({{QStringLiteral("full_name"), QStringLiteral("Петров Пётр Петрович")}});
    QStringList offered;
    QStringList filter_meanwhile;
    const DialogRun run =
        drive_dialog<IncomeDialog>([&] { incomes->add_income(); },
                                   [&](IncomeDialog &dialog) {
                                       auto *choice = widget_driver::child<QComboBox>(dialog, "vehicle_id");
                                       ASSERT_NE(choice, nullptr);
                                       elsewhere->add_vehicle(vehicle("М004ММ77"));
                                       // Far longer than a change takes to arrive and be gathered while no dialog is
                                       // open.
                                       QTest::qWait(1500);
                                       offered = widget_reading::combo_texts(choice);
                                       filter_meanwhile = widget_reading::combo_texts(incomes->vehicle_filter());
                                   });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(offered.size(), 3) << offered.join(QLatin1Char('|')).toStdString(); // "choose", Е003ЕЕ77, К222КК77
    EXPECT_EQ(filter_meanwhile.size(), 3) << filter_meanwhile.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(eventually([&] { return incomes->vehicle_filter()->findText(QStringLiteral("М004ММ77")) > 0; }));
    EXPECT_EQ(incomes->vehicle_filter()->currentData().toLongLong(), second);
    EXPECT_GE(incomes->vehicle_filter()->findData(third), 0);

    QStringList drivers;
    const DialogRun vehicle_run =
        drive_dialog<VehicleDialog>([&] { window->vehicles_tab()->add_vehicle(); },
                                    [&](VehicleDialog &dialog) {
                                        auto *choice = widget_driver::child<QComboBox>(dialog, "driver_id");
                                        ASSERT_NE(choice, nullptr);
                                        drivers = widget_reading::combo_texts(choice);
                                    });
    ASSERT_TRUE(vehicle_run.opened);
    EXPECT_TRUE(drivers.contains(QStringLiteral("Петров Пётр Петрович")))
        << drivers.join(QLatin1Char('|')).toStdString();
}

// "Восстановить из резервной копии…" on a server: refused, naming it, while
// another workstation is connected; then the dump is put back for everyone.
TEST_F(LiveRefreshTest, ARestoreOnTheServerWaitsUntilNoOtherWorkstationIsConnected)
{
    add_income(1, 100.0);
    window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>(QString(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QString backups = QDir(home->data_folder()).filePath(QStringLiteral("backups"));
    ASSERT_EQ(server_restore::dump(address, QDir(backups).filePath(QStringLiteral("office.dump"))), QString());
    add_income(2, 200.0);

    prompt->answer_input(QStringLiteral("office.dump"));
    prompt->answer_question(QMessageBox::Yes);
    window->restore_backup();
    ASSERT_FALSE(prompt->shown().isEmpty());
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_NE(prompt->last().text.indexOf(QStringLiteral("Сейчас к базе подключены")), -1)
        << prompt->last().text.toStdString();
    EXPECT_EQ(window->db().get_incomes().size(), 2);

    // The server ends a closed session's process after the client has gone:
    // the restore is tried once it no longer lists the other workstation.
    elsewhere.reset();
    ASSERT_TRUE(eventually([&] { return window->db().other_workstations().isEmpty(); }))
        << window->db().other_workstations().join(QLatin1Char('|')).toStdString();
    prompt->clear();
    prompt->answer_input(QStringLiteral("office.dump"));
    prompt->answer_question(QMessageBox::Yes);
    window->restore_backup();
    EXPECT_EQ(prompt->last().kind, QStringLiteral("information")) << prompt->last().text.toStdString();
    EXPECT_EQ(window->db().get_incomes().size(), 1);
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("trelvix_before_restore_*.dump")}, QDir::Files).size(), 1);
}

// The office's daily dump is made once: by the first workstation to start.
TEST_F(LiveRefreshTest, TheDaysDumpIsMadeByTheFirstWorkstationOnly)
{
    add_income(1, 100.0);
    window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>(QString(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->make_daily_backup();
    window->wait_for_daily_backup();
    const QString first_backups = QDir(home->data_folder()).filePath(QStringLiteral("backups"));
    EXPECT_EQ(QDir(first_backups).entryList({QStringLiteral("trelvix_auto_*.dump")}, QDir::Files).size(), 1);

    // Another computer: its own data folder.
    QTemporaryDir other_computer;
    MainWindow other(std::make_unique<DatabaseManager>(other_computer.path(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.make_daily_backup();
    other.wait_for_daily_backup();
    EXPECT_TRUE(QDir(QDir(other_computer.path()).filePath(QStringLiteral("backups")))
                    .entryList({QStringLiteral("trelvix_auto_*.dump")}, QDir::Files)
                    .isEmpty());
}

// The day's dump is kept as the file's daily copies are: the newest 14 dated
// up to now (the new one among them); a dump dated ahead, the user's own
// dumps and the file's copies stay.
TEST_F(LiveRefreshTest, TheDaysDumpKeepsTheNewestFourteenAsTheFilesCopiesDo)
{
    const QString backups = QDir(home->data_folder()).filePath(QStringLiteral("backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    const QDateTime now = Clock::now();
    const auto place = [&backups](const QString &prefix, const QDateTime &moment, const QString &suffix) {
        QFile file(QDir(backups).filePath(backup_names::file_name(prefix, moment, suffix)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an older copy");
    };
    QStringList older_dumps;
    for (int day = 1; day <= AutoBackup::kept_copies + 2; ++day) {
        const QDateTime moment = now.addDays(-day);
        place(backup_names::auto_prefix(), moment, backup_names::dump_suffix());
        older_dumps.append(backup_names::file_name(backup_names::auto_prefix(), moment, backup_names::dump_suffix()));
        place(backup_names::auto_prefix(), moment, backup_names::database_suffix());
    }
    const QString ahead =
        backup_names::file_name(backup_names::auto_prefix(), now.addDays(3), backup_names::dump_suffix());
    place(backup_names::auto_prefix(), now.addDays(3), backup_names::dump_suffix());
    const QString own =
        backup_names::file_name(backup_names::manual_prefix(), now.addDays(-40), backup_names::dump_suffix());
    place(backup_names::manual_prefix(), now.addDays(-40), backup_names::dump_suffix());

    window = std::make_unique<MainWindow>(std::make_unique<DatabaseManager>(QString(), address));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->make_daily_backup();
    window->wait_for_daily_backup();

    const QStringList dumps = QDir(backups).entryList({QStringLiteral("trelvix_auto_*.dump")}, QDir::Files);
    EXPECT_EQ(dumps.size(), AutoBackup::kept_copies + 1) << dumps.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(dumps.contains(ahead));
    EXPECT_TRUE(AutoBackup::made_on(backups, Clock::today(), backup_names::dump_suffix()));
    // The new dump and the 13 newest before it; the three oldest went.
    for (int index = 0; index < older_dumps.size(); ++index) {
        EXPECT_EQ(dumps.contains(older_dumps[index]), index < AutoBackup::kept_copies - 1) << index;
    }
    EXPECT_TRUE(QFile::exists(QDir(backups).filePath(own)));
    EXPECT_EQ(QDir(backups).entryList({QStringLiteral("trelvix_auto_*.db")}, QDir::Files).size(),
              AutoBackup::kept_copies + 2);
    // The new dump is pg_restore's to read.
    QStringList made = dumps;
    made.removeOne(ahead);
    for (const QString &older : older_dumps) {
        made.removeOne(older);
    }
    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString();
    QProcess listing;
    listing.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QDir(backups).filePath(made.first())});
    ASSERT_TRUE(listing.waitForFinished());
    EXPECT_EQ(listing.exitCode(), 0) << listing.readAllStandardError().toStdString();
}

} // namespace
