// Two workstations on one database on the server: always on the test
// process's throw-away cluster, whichever engine the rest of the run uses.

#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "store/change_listener.h"
#include "store/computer_settings.h"
#include "store/daily_dump_claim.h"
#include "store/database_manager.h"
#include "store/db_connection.h"
#include "store/db_transaction.h"
#include "store/import_batch.h"
#include "store/schema_upgrade.h"
#include "store/settings_keys.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "tests/support/eventually.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/shared_database_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <poll.h>
#include <thread>

namespace {

// Runs two stores, `here` and `elsewhere`, over one database and checks what each makes of the
// other's writes. Many tests follow one path: read a record with its row version through one
// store, change it through the other, then save or remove with the old version and expect a
// StoreError of a given kind. Others run both stores in threads, or hold a lock open, and then
// compare the tables. The helpers add rows through `here` and read results back with plain SQL, so
// assertions can rest on the stored rows instead of a store's answer. `refusal_of` turns the
// expected exception into a value to compare.
class SharedRecordsTest : public SharedDatabaseFixture
{
protected:
    void SetUp() override
    {
        // Pinned before the base fixture sets up, so code there that asks Clock already gets 15
        // March 2024, noon. Tests that write 2024-03-15 thus mean the pinned today, whatever day
        // the run takes place.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        SharedDatabaseFixture::SetUp();
    }

    void TearDown() override
    {
        // The reverse of SetUp: the base fixture is taken down while the clock is still pinned,
        // and the pin goes last so that it does not reach the next test in this process.
        SharedDatabaseFixture::TearDown();
        Clock::unpin();
    }

    // Asks `here` for a connection of its own on each call and reads one value, outside any
    // transaction a test holds open. Work another connection has not committed yet is therefore
    // not seen.
    QVariant scalar(const QString &sql_text, const QVariantList &params = {})
    {
        const DbConnectionPtr connection = here->connect();
        return sql::query_value(*connection, sql_text, params);
    }

    // Leaves no details row, so the next save has to make the first one. The tests of a first save
    // depend on this, and the one that repeats its rounds calls it in each of them.
    void clear_company_info()
    {
        const DbConnectionPtr connection = here->connect();
        sql::execute(*connection, QStringLiteral("DELETE FROM company_info"));
    }

    // The highest id is the row just added only while nobody else inserts into the table in
    // between, so call it right after the insert and not while threads are writing. An empty table
    // gives NULL, which becomes 0.
    qint64 last_id(const QString &table) { return scalar(QStringLiteral("SELECT MAX(id) FROM ") + table).toLongLong(); }

    qint64 add_income(double amount)
    {
        here->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                          {QStringLiteral("income_type"), QStringLiteral("Перевозка")},
                          {QStringLiteral("amount"), amount},
                          {QStringLiteral("description"), QStringLiteral("")}});
        return last_id(QStringLiteral("incomes"));
    }

    qint64 add_driver(const QString &name)
    {
        here->add_driver({{QStringLiteral("full_name"), name}});
        return last_id(QStringLiteral("drivers"));
    }

    // An invalid `driver_id`, the default, adds the vehicle without a driver. With a driver given,
    // the store also opens a current assignment for the pair, which the tests of assignments look
    // up by the vehicle's id.
    qint64 add_vehicle(const QString &plate, const QVariant &driver_id = QVariant())
    {
        return here->add_vehicle({{QStringLiteral("license_plate"), plate},
                                  {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                                  {QStringLiteral("model"), QStringLiteral("5490")},
                                  {QStringLiteral("driver_id"), driver_id}});
    }

    // Runs the write and returns the kind of the StoreError it throws. A write that goes through
    // is recorded as a failure here; the value returned then is a kind no caller expects, so the
    // caller's comparison fails too. Exceptions of other types pass through to the test framework.
    static StoreError::Kind refusal_of(const std::function<void()> &write)
    {
        try {
            write();
        } catch (const StoreError &error) {
            return error.kind();
        }
        ADD_FAILURE() << "the save was not refused";
        return StoreError::Kind::statement;
    }
};

// One record of each kind of register, as each workstation's dialog reads
// and saves it: the second save over the first is refused and writes nothing.
TEST_F(SharedRecordsTest, TheSecondSaveOverAnotherEditIsRefusedAndOverwritesNothing)
{
    // Holds one register's calls as functions, so that a single loop body can put each register
    // through the same steps. `update` gets just the changed column and the version, not the whole
    // record.
    struct Case
    {
        const char *table;
        const char *column;
        QVariant first_value;
        QVariant second_value;
        std::function<qint64()> add;
        std::function<OptionalRecord(DatabaseManager &, qint64)> read;
        std::function<bool(DatabaseManager &, qint64, const Record &)> update;
    };
    // The first value and the second differ from each other and from what `add` stores, so the
    // column's content tells which save was the last to get through.
    const std::vector<Case> cases = {
        {"incomes", "amount", 200.0, 300.0, [this] { return add_income(100.0); },
         [](DatabaseManager &db, qint64 id) { return db.get_income_by_id(id); },
         [](DatabaseManager &db, qint64 id, const Record &row) {
             return db.update_income(id, row);
         }},
        {"drivers", "phone", QStringLiteral("111"), QStringLiteral("222"),
         [this] { return add_driver(QStringLiteral("Иванов")); },
         [](DatabaseManager &db, qint64 id) { return db.get_driver_by_id(id); },
         [](DatabaseManager &db, qint64 id, const Record &row) {
             return db.update_driver(id, row);
         }},
        {"vehicles", "color", QStringLiteral("Белый"), QStringLiteral("Синий"),
         [this] { return add_vehicle(QStringLiteral("А123ВС77")); },
         [](DatabaseManager &db, qint64 id) { return db.get_vehicle_by_id(id); },
         [](DatabaseManager &db, qint64 id, const Record &row) {
             return db.update_vehicle(id, row);
         }},
        {"equipment", "item_name", QStringLiteral("Тент"), QStringLiteral("Домкрат"),
         [this] {
             here->add_equipment({{QStringLiteral("item_name"), QStringLiteral("Цепь")}});
             return last_id(QStringLiteral("equipment"));
         },
         [](DatabaseManager &db, qint64 id) { return db.get_equipment_by_id(id); },
         [](DatabaseManager &db, qint64 id, const Record &row) {
             return db.update_equipment(id, row);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const qint64 id = c.add();
        const Record read_by_first = c.read(*here, id).value();
        const Record read_by_second = c.read(*elsewhere, id).value();
        const QVariant version = read_by_first.value(sql::row_version_column);
        // Later tests save without a version and are not refused for being out of date, so a
        // missing version here would make the refusals below meaningless.
        ASSERT_TRUE(version.isValid());

        // The version matches the stored one, so this save goes through and raises it by one: a
        // record read at version 1 is now at 2.
        EXPECT_TRUE(
            c.update(*here, id, {{QLatin1String(c.column), c.first_value}, {sql::row_version_column, version}}));
        // The same version is sent again, now one behind the stored row. The store has to throw,
        // not merely return false, so that the user can be told why nothing was saved.
        EXPECT_EQ(refusal_of([&] {
                      c.update(*elsewhere, id,
                               {{QLatin1String(c.column), c.second_value}, {sql::row_version_column, version}});
                  }),
                  StoreError::Kind::record_changed);
        const Record stored = c.read(*here, id).value();
        // Compared as text, since the value read back need not have the type that was written:
        // 200.0 reads as "200" either way.
        EXPECT_EQ(stored.value(QLatin1String(c.column)).toString(), c.first_value.toString());
        // Exactly one step up: the refused save must not have touched the version either.
        EXPECT_EQ(stored.value(sql::row_version_column).toLongLong(), version.toLongLong() + 1);

        // Read again, the second workstation's save goes through.
        const QVariant fresh = c.read(*elsewhere, id)->value(sql::row_version_column);
        EXPECT_TRUE(
            c.update(*elsewhere, id, {{QLatin1String(c.column), c.second_value}, {sql::row_version_column, fresh}}));
        EXPECT_EQ(c.read(*here, id)->value(QLatin1String(c.column)).toString(), c.second_value.toString());
        Q_UNUSED(read_by_second);
    }
}

// The two removals end differently. A deleted income has no row left, so the save throws
// record_deleted; a removed driver keeps an inactive row, and there the update returns false
// without throwing.
TEST_F(SharedRecordsTest, ASaveOfARecordRemovedMeanwhileSaysSoAndBringsNothingBack)
{
    const qint64 id = add_income(100.0);
    const QVariant version = here->get_income_by_id(id)->value(sql::row_version_column);
    // Removed without a version, so the removal does not depend on what this workstation last
    // read.
    elsewhere->delete_income(id);

    EXPECT_EQ(refusal_of([&] {
                  here->update_income(id, {{QStringLiteral("amount"), 5.0}, {sql::row_version_column, version}});
              }),
              StoreError::Kind::record_deleted);
    // An update must not turn into an insert: the table stays empty after the refused save.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 0);

    // A removed driver stays removed (the removal keeps the row).
    const qint64 driver = add_driver(QStringLiteral("Петров"));
    const QVariant driver_version = here->get_driver_by_id(driver)->value(sql::row_version_column);
    elsewhere->delete_driver(driver);
    EXPECT_FALSE(here->update_driver(driver, {{QStringLiteral("full_name"), QStringLiteral("Петров П.")},
                                              {sql::row_version_column, driver_version}}));
    // The row is still there with is_active 0, so the save neither revived the driver nor removed
    // the row.
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM drivers WHERE id = ?"), {driver}).toLongLong(), 0);
}

TEST_F(SharedRecordsTest, EveryChangeNotesTheServersUserAndTheTime)
{
    const qint64 id = add_income(100.0);
    const Record added = here->get_income_by_id(id).value();
    // The name is the one the connection logs in to the server with, not one the store's caller
    // passes in.
    EXPECT_EQ(added.value(QStringLiteral("changed_by")).toString(), address.user);
    // Only the length is checked, not the moment: 19 characters, as in "2024-03-15 12:00:00".
    EXPECT_EQ(added.value(QStringLiteral("changed_at")).toString().size(), 19);
    // A change the store makes on its own (the vehicle's driver set by an
    // assignment) raises the version too: a dialog open on it is refused.
    const qint64 driver = add_driver(QStringLiteral("Сидоров"));
    const qint64 vehicle = add_vehicle(QStringLiteral("В777ОР99"));
    // Read before the assignment is added, while the vehicle still has no driver; this is what an
    // open dialog would hold.
    const QVariant version = here->get_vehicle_by_id(vehicle)->value(sql::row_version_column);
    elsewhere->add_assignment({{QStringLiteral("driver_id"), driver},
                               {QStringLiteral("vehicle_id"), vehicle},
                               {QStringLiteral("assignment_date"), QStringLiteral("2024-03-15")}});
    EXPECT_EQ(refusal_of([&] {
                  here->update_vehicle(vehicle, {{QStringLiteral("color"), QStringLiteral("Красный")},
                                                 {sql::row_version_column, version}});
              }),
              StoreError::Kind::record_changed);
    // The driver set by the assignment is still there after the refused save.
    EXPECT_EQ(here->get_vehicle_by_id(vehicle)->value(QStringLiteral("driver_id")).toLongLong(), driver);
}

// The edit of one current assignment by two workstations at once: one
// changes its driver, the other ends it. Whichever commits here, the
// vehicle names the driver of its current assignment, or none.
TEST_F(SharedRecordsTest, TwoEditsOfOneAssignmentAtOnceKeepTheVehiclesDriverInStep)
{
    const qint64 first_driver = add_driver(QStringLiteral("Первый"));
    const qint64 second_driver = add_driver(QStringLiteral("Второй"));
    // Which thread gets there first is up to the scheduler, so the race is run fifteen times. Each
    // round has its own vehicle and plate, so no round depends on how an earlier one ended.
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        const qint64 vehicle = add_vehicle(QStringLiteral("Р%1").arg(round), first_driver);
        const qint64 assignment =
            scalar(QStringLiteral("SELECT id FROM driver_vehicle_assignment WHERE vehicle_id = ?"), {vehicle})
                .toLongLong();
        // The vehicle was added with a driver, so a current assignment must exist; without one
        // both threads would edit nothing and the comparison below would pass for no reason.
        ASSERT_GT(assignment, 0);
        // Neither edit sends a version, so neither can be refused as out of date and both are free
        // to commit. Each thread has its own store, and both are joined before the round's
        // variables, captured by reference, go out of scope.
        std::thread change_driver([&] {
            here->update_assignment(assignment, {{QStringLiteral("driver_id"), second_driver}});
        });
        std::thread end_it([&] {
            elsewhere->update_assignment(assignment,
                                         {{QStringLiteral("unassignment_date"), QStringLiteral("2024-03-15")}});
        });
        change_driver.join();
        end_it.join();

        const QVariant current_driver = scalar(
            QStringLiteral(
                "SELECT driver_id FROM driver_vehicle_assignment WHERE vehicle_id = ? AND unassignment_date IS NULL"),
            {vehicle});
        // A null on either side becomes 0, so a vehicle without a driver matches an assignment
        // that has ended. If the end is stored, both sides are 0; if the assignment is still
        // current, both must name the same driver.
        EXPECT_EQ(scalar(QStringLiteral("SELECT driver_id FROM vehicles WHERE id = ?"), {vehicle}).toLongLong(),
                  current_driver.toLongLong());
    }
}

// A vehicle edited while another workstation removes it: the edit waits for
// the removal, finds the vehicle gone and gives it no driver or assignment.
TEST_F(SharedRecordsTest, AVehicleEditWaitingOnItsRemovalLeavesTheRemovedVehicleWithoutADriver)
{
    const qint64 driver = add_driver(QStringLiteral("Новиков"));
    const qint64 vehicle = add_vehicle(QStringLiteral("К010КК77"));
    // Starts as true so that the check below passes only if the edit really returned false.
    bool written = true;
    {
        // The removal is written out as SQL in a transaction the test holds itself. That lets the
        // test choose the moment of the commit, which a call of the store's own removal would not.
        const DbConnectionPtr remover = elsewhere->connect();
        DbTransaction removal(*remover, DbTransaction::Kind::write);
        sql::execute(*remover, QStringLiteral("UPDATE vehicles SET is_active = 0, driver_id = NULL WHERE id = ?"),
                     {vehicle});
        // Sent without a version, so the edit is not stopped for being out of date: what has to
        // stop it is finding the vehicle inactive once the lock is free. `written` is read only
        // after the join.
        std::thread edit([&] { written = here->update_vehicle(vehicle, {{QStringLiteral("driver_id"), driver}}); });
        // The edit is waiting on the removal's lock by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The commit has to come before the join. The other way round, this thread would wait for
        // an edit that is itself waiting for this commit, until the lock wait ran out.
        removal.commit();
        edit.join();
    }
    EXPECT_FALSE(written);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT driver_id FROM vehicles WHERE id = ?"), {vehicle}).isNull());
    // Had the edit gone on with the driver it was given, an assignment row for the removed vehicle
    // would show up here.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment WHERE vehicle_id = ?"), {vehicle})
                  .toLongLong(),
              0);
}

// The current mileage the oil status is reckoned from: a vehicle dialog read
// before another workstation's fill-up raised it cannot put it back.
TEST_F(SharedRecordsTest, AVehicleSaveReadBeforeAFillUpElsewhereDoesNotPutTheMileageBack)
{
    const qint64 vehicle = here->add_vehicle({{QStringLiteral("license_plate"), QStringLiteral("О500ОО77")},
                                              {QStringLiteral("brand"), QStringLiteral("МАЗ")},
                                              {QStringLiteral("model"), QStringLiteral("6312")},
                                              {QStringLiteral("current_mileage"), 150000}});
    // The dialog's copy: mileage 150000 and the version from before the fill-up.
    const Record read = here->get_vehicle_by_id(vehicle).value();
    // The odometer reading of 160000 is above the stored 150000, so the fill-up moves the
    // vehicle's current mileage up to 160000, and the vehicle's version rises with it.
    elsewhere->add_fuel_expense({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                                 {QStringLiteral("category"), fixed_texts::diesel_fuel()},
                                 {QStringLiteral("amount"), 5000.0},
                                 {QStringLiteral("vehicle_id"), vehicle},
                                 {QStringLiteral("odometer"), 160000}},
                                true);
    // The save carries the old mileage along with the new color. One version covers the whole row,
    // so the color is refused together with the mileage; neither is written.
    EXPECT_EQ(refusal_of([&] {
                  here->update_vehicle(vehicle, {{QStringLiteral("current_mileage"), 150000},
                                                 {QStringLiteral("color"), QStringLiteral("Белый")},
                                                 {sql::row_version_column, read.value(sql::row_version_column)}});
              }),
              StoreError::Kind::record_changed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT current_mileage FROM vehicles WHERE id = ?"), {vehicle}).toLongLong(),
              160000);
}

TEST_F(SharedRecordsTest, ARowHeldTooLongEndsTheWaitWithAMessage)
{
    const qint64 driver = add_driver(QStringLiteral("Долгов"));
    const qint64 vehicle = add_vehicle(QStringLiteral("Т001ТТ77"), driver);
    const qint64 assignment =
        scalar(QStringLiteral("SELECT id FROM driver_vehicle_assignment WHERE vehicle_id = ?"), {vehicle}).toLongLong();

    // The transaction is never committed and lasts until the test ends, so the row stays locked
    // throughout the update below. The connection is declared first because the transaction uses
    // it and must be destroyed before it.
    const DbConnectionPtr holder = elsewhere->connect();
    DbTransaction held(*holder, DbTransaction::Kind::write);
    sql::query(*holder, QStringLiteral("SELECT id FROM driver_vehicle_assignment WHERE id = ? FOR UPDATE"),
               {assignment});
    // Caught here and not through `refusal_of`, because the message is checked as well as the
    // kind.
    try {
        here->update_assignment(assignment, {{QStringLiteral("unassignment_date"), QStringLiteral("2024-03-15")}});
        ADD_FAILURE() << "the write did not wait for the lock";
    } catch (const StoreError &error) {
        EXPECT_EQ(error.kind(), StoreError::Kind::lock_timeout);
        // The message is shown to the user, so it must say that another user is holding the
        // record; indexOf gives -1 when the words are not in it.
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf(QStringLiteral("занята другим пользователем")), -1);
    }
}

// Every register a tab removes records from, as the tab removes them: with
// the version its list read. A record another workstation changed since is
// not removed; one already removed says so.
TEST_F(SharedRecordsTest, ARemovalOverAnotherEditIsRefusedAndASecondRemovalSaysItIsGone)
{
    using Remove = std::function<void(DatabaseManager &, qint64, const QVariant &)>;
    // The rows are inserted with plain SQL, so one loop serves tables with quite different
    // columns. The words CATEGORY, VEHICLE and DRIVER in `values` are replaced with real ids
    // before the insert.
    struct Case
    {
        const char *table;
        // The new row's columns and values, as SQL lists them.
        const char *columns;
        const char *values;
        Remove remove;
        // Vehicles and drivers leave the register but keep their row.
        bool keeps_row;
    };
    // This driver and vehicle are what the maintenance, oil change and assignment rows refer to.
    // The vehicle and driver cases at the end remove rows of their own, so these two stay in place
    // for the whole loop.
    const qint64 driver = add_driver(QStringLiteral("Водитель"));
    const qint64 vehicle = add_vehicle(QStringLiteral("Е001КХ77"), driver);
    // An infrastructure expense has to refer to a category, and whichever existing one has the
    // lowest id will do. With no categories the text is empty, and the test stops instead of
    // building broken SQL.
    const QString category = scalar(QStringLiteral("SELECT MIN(id) FROM infrastructure_categories")).toString();
    ASSERT_FALSE(category.isEmpty());
    const QString vehicle_id = QString::number(vehicle);
    const QString driver_id = QString::number(driver);
    const std::vector<Case> cases = {
        {"incomes", "date, income_type, amount", "'2024-03-01', 'Перевозка', 10",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_income(id, v); }, false},
        {"expenses", "date, category, amount", "'2024-03-01', 'Топливо', 10",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_expense(id, v); }, false},
        {"taxes", "date, tax_type, amount", "'2024-03-01', 'НДС', 10",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_tax(id, v); }, false},
        {"infrastructure_expenses", "date, category_id, amount", "'2024-03-01', CATEGORY, 10",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_infrastructure_expense(id, v); }, false},
        {"maintenance", "date, vehicle_id, work_type", "'2024-03-01', VEHICLE, 'ТО-1'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_maintenance(id, v); }, false},
        {"oil_changes", "date, vehicle_id, mileage, next_change_km", "'2024-03-01', VEHICLE, 1000, 15000",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_oil_change(id, v); }, false},
        {"equipment", "item_name", "'Цепь'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_equipment(id, v); }, false},
        {"calendar_notes", "date, note", "'2024-03-01', 'Звонок'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_calendar_note(id, v); }, false},
        {"driver_vehicle_assignment", "driver_id, vehicle_id, assignment_date", "DRIVER, VEHICLE, '2024-03-01'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_assignment(id, v); }, false},
        {"vehicles", "license_plate, brand, model", "'М555ММ77', 'МАЗ', '6312'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_vehicle(id, v); }, true},
        {"drivers", "full_name", "'Сменщик'",
         [](DatabaseManager &db, qint64 id, const QVariant &v) { db.delete_driver(id, v); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        QString values = QLatin1String(c.values);
        // The match is case-sensitive, so only the capital words are replaced. With driver 4 and
        // vehicle 7, "DRIVER, VEHICLE, '2024-03-01'" becomes "4, 7, '2024-03-01'".
        values.replace(QStringLiteral("CATEGORY"), category)
            .replace(QStringLiteral("VEHICLE"), vehicle_id)
            .replace(QStringLiteral("DRIVER"), driver_id);
        // RETURNING hands back the new row's id from the insert itself, so there is no need to
        // look for the highest id afterwards.
        const qint64 id = scalar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING id")
                                     .arg(table, QLatin1String(c.columns), values))
                              .toLongLong();
        ASSERT_GT(id, 0);
        // Tells whether the record is still in its register. For vehicles and drivers the row
        // outlives the removal, so there it counts only while is_active is 1.
        const auto present = [&] {
            const QString active = c.keeps_row ? QStringLiteral(" AND is_active = 1") : QString();
            return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(table) + active, {id})
                       .toLongLong() == 1;
        };
        // Reads the stored version anew on each call; `listed` and `fresh` below are two such
        // readings, taken before and after the other workstation's edit.
        const auto version = [&] {
            return scalar(QStringLiteral("SELECT row_version FROM %1 WHERE id = ?").arg(table), {id});
        };
        const QVariant listed = version();
        ASSERT_TRUE(listed.isValid());

        // The other workstation's edit of the record raises its version.
        {
            const DbConnectionPtr other = elsewhere->connect();
            // Sets a column to its own value: the data stays the same, yet the version must rise.
            // The refusal that follows therefore rests on the version alone, not on a comparison
            // of contents.
            sql::execute(*other, QStringLiteral("UPDATE %1 SET updated_at = updated_at WHERE id = ?").arg(table), {id});
        }
        EXPECT_EQ(refusal_of([&] { c.remove(*here, id, listed); }), StoreError::Kind::record_changed);
        EXPECT_TRUE(present());
        if (table == QStringLiteral("driver_vehicle_assignment")) {
            // Nothing of the removal was done: the vehicle keeps the driver of its current assignment.
            EXPECT_EQ(scalar(QStringLiteral("SELECT driver_id FROM vehicles WHERE id = ?"), {vehicle}).toLongLong(),
                      driver);
        }

        // Listed again, it goes; the list read before that removal says it is gone.
        const QVariant fresh = version();
        EXPECT_NO_THROW(c.remove(*elsewhere, id, fresh));
        EXPECT_FALSE(present());
        // `fresh` was the right version until the removal, so the answer has to come from the
        // record being gone. For vehicles and drivers, whose row is still there, it must be
        // record_deleted as well and not record_changed.
        EXPECT_EQ(refusal_of([&] { c.remove(*here, id, fresh); }), StoreError::Kind::record_deleted);
        // Counted without regard to is_active: one row is left for vehicles and drivers, none for
        // the other tables.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id = ?").arg(table), {id}).toLongLong(),
                  c.keeps_row ? 1 : 0);
    }
}

// A calendar note edited on two workstations: the second save, over the
// here, is refused and writes nothing; so is the edit of a note removed.
TEST_F(SharedRecordsTest, TheSecondEditOfACalendarNoteIsRefusedAndOverwritesNothing)
{
    here->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("Позвонить"));
    // The day's only note. If the list were empty, value(0) would give an empty record, and the
    // check of its version below would stop the test.
    const Record listed = here->get_calendar_notes(QStringLiteral("2024-03-15")).value(0);
    const qint64 id = listed.value(QStringLiteral("id")).toLongLong();
    const QVariant version = listed.value(sql::row_version_column);
    ASSERT_TRUE(version.isValid());

    EXPECT_TRUE(elsewhere->update_calendar_note(id, QStringLiteral("Позвонить в 10:00"), version));
    EXPECT_EQ(refusal_of([&] { here->update_calendar_note(id, QStringLiteral("Позвонить завтра"), version); }),
              StoreError::Kind::record_changed);
    EXPECT_EQ(scalar(QStringLiteral("SELECT note FROM calendar_notes WHERE id = ?"), {id}).toString(),
              QStringLiteral("Позвонить в 10:00"));

    // Read again after the accepted edit, so the removal goes through and the save after it can be
    // refused only because the note is gone.
    const QVariant fresh =
        here->get_calendar_notes(QStringLiteral("2024-03-15")).value(0).value(sql::row_version_column);
    elsewhere->delete_calendar_note(id, fresh);
    EXPECT_EQ(refusal_of([&] { here->update_calendar_note(id, QStringLiteral("Позвонить завтра"), fresh); }),
              StoreError::Kind::record_deleted);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM calendar_notes")).toLongLong(), 0);
}

// The company's details edited on two workstations, also the very first
// ones: the second save is refused and the first stays.
TEST_F(SharedRecordsTest, TheSecondSaveOfTheCompanyDetailsIsRefusedAndOverwritesNothing)
{
    clear_company_info();
    const auto short_name = [&] {
        return scalar(QStringLiteral("SELECT short_name FROM company_info")).toString();
    };
    // Both read no details (version 0); the first save makes them.
    here->save_company_info({{QStringLiteral("short_name"), QStringLiteral("Первая")}, {sql::row_version_column, 0}});
    // The first save has made the row, so version 0, meaning that no details were read, is no
    // longer true. The store must neither overwrite the row nor add a second one.
    EXPECT_EQ(refusal_of([&] {
                  elsewhere->save_company_info(
                      {{QStringLiteral("short_name"), QStringLiteral("Вторая")}, {sql::row_version_column, 0}});
              }),
              StoreError::Kind::record_changed);
    EXPECT_EQ(short_name(), QStringLiteral("Первая"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_info")).toLongLong(), 1);

    // One version serves both saves: the first uses it up, and the second then comes with an old
    // one. This is the ordinary case of a row that already exists.
    const QVariant version = elsewhere->get_company_info().value(sql::row_version_column);
    here->save_company_info(
        {{QStringLiteral("short_name"), QStringLiteral("Первая-2")}, {sql::row_version_column, version}});
    EXPECT_EQ(refusal_of([&] {
                  elsewhere->save_company_info(
                      {{QStringLiteral("short_name"), QStringLiteral("Вторая")}, {sql::row_version_column, version}});
              }),
              StoreError::Kind::record_changed);
    EXPECT_EQ(short_name(), QStringLiteral("Первая-2"));

    // Read again, the second workstation's save goes through.
    const QVariant fresh = elsewhere->get_company_info().value(sql::row_version_column);
    elsewhere->save_company_info(
        {{QStringLiteral("short_name"), QStringLiteral("Вторая")}, {sql::row_version_column, fresh}});
    EXPECT_EQ(short_name(), QStringLiteral("Вторая"));
}

// What another workstation commits is heard with its table and record;
// what this store writes itself is not (its view has shown it already).
TEST_F(SharedRecordsTest, AListenerHearsTheOthersCommittedChangesNotItsOwnStores)
{
    // Listening has to start before the writes below. The pointer is checked with ASSERT because
    // it is dereferenced later on.
    const std::unique_ptr<ChangeListener> listener = here->listen_for_changes();
    ASSERT_NE(listener, nullptr);
    // Written before the other store's income, so that a notice of it would have had its chance to
    // arrive by the time the other's does. Exactly one change heard then shows that the own one
    // was left out.
    add_income(10.0); // written by `here`
    elsewhere->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-11")},
                           {QStringLiteral("income_type"), QStringLiteral("Перевозка")},
                           {QStringLiteral("amount"), 20.0}});
    const qint64 theirs = last_id(QStringLiteral("incomes"));

    QVector<DataChange> heard;
    // Waits in steps of 100 ms, at most 50 of them, so about five seconds, and stops at the first
    // change heard. A quick notice costs almost no time, and a lost one ends in a failure instead
    // of a hang.
    for (int wait = 0; wait < 50 && heard.isEmpty(); ++wait) {
        pollfd watched{listener->socket(), POLLIN, 0};
        ::poll(&watched, 1, 100);
        heard += listener->take_changes();
    }
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.first().table, QStringLiteral("incomes"));
    // The listener gives the record's id as text, so the number is turned into text for the
    // comparison.
    EXPECT_EQ(heard.first().record, QString::number(theirs));
}

// The company's details are one row, also when two workstations save the first ones at once.
TEST_F(SharedRecordsTest, TheFirstCompanyDetailsSavedByTwoAtOnceStayOneRow)
{
    for (int round = 0; round < 5; ++round) {
        clear_company_info();
        // No version is sent, so neither save is refused as out of date. Both may find the table
        // empty at the same moment, and still the later one has to end up in the row of the
        // earlier one.
        std::thread one([&] { here->save_company_info({{QStringLiteral("short_name"), QStringLiteral("Первая")}}); });
        std::thread two([&] {
            elsewhere->save_company_info({{QStringLiteral("short_name"), QStringLiteral("Вторая")}});
        });
        one.join();
        two.join();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM company_info")).toLongLong(), 1) << round;
    }
}

// Each person's settings stay on their computer, the office's go to the
// database for everyone.
TEST_F(SharedRecordsTest, APersonsSettingsStayOnTheirComputerAndTheOfficesAreShared)
{
    // The variable belongs to the whole process, which both stores share. Pointing it at another
    // folder for a while is what makes `elsewhere` act as a second computer; the value kept here
    // is put back after each such stretch.
    const QByteArray own_config = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir other_computer;
    const auto on_other_computer = [&](const std::function<void()> &work) {
        qputenv("XDG_CONFIG_HOME", other_computer.path().toUtf8());
        work();
        qputenv("XDG_CONFIG_HOME", own_config);
    };

    // One call with both sorts of keys: the theme and the once-only events are personal, the
    // salary percentage is the office's. The store has to sort them itself.
    here->set_settings({{settings_keys::theme(), QStringLiteral("dark")},
                        {settings_keys::show_important_events_once(), QStringLiteral("1")},
                        {settings_keys::salary_percentage(), QStringLiteral("25")}});
    EXPECT_EQ(here->get_setting(settings_keys::theme()), OptionalText(QStringLiteral("dark")));
    // The table still says "light" while this computer reads "dark", so the personal choice did
    // not go to the database.
    EXPECT_EQ(scalar(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {settings_keys::theme()}).toString(),
              QStringLiteral("light"));
    // The other computer sees "light" and "0" for the personal settings, untouched by the values
    // set above, but the office's 25, which it can only have from the database.
    on_other_computer([&] {
        EXPECT_EQ(elsewhere->get_setting(settings_keys::theme()), OptionalText(QStringLiteral("light")));
        EXPECT_EQ(elsewhere->get_setting(settings_keys::show_important_events_once()),
                  OptionalText(QStringLiteral("0")));
        EXPECT_EQ(elsewhere->get_setting(settings_keys::salary_percentage()), OptionalText(QStringLiteral("25")));
        elsewhere->set_setting(settings_keys::theme(), QStringLiteral("light"));
    });
    // The other computer has just saved "light" as its own theme, and this one must still read
    // "dark".
    EXPECT_EQ(here->get_setting(settings_keys::theme()), OptionalText(QStringLiteral("dark")));
    // Asked for after the variable was put back, so this is the settings file of the first
    // computer.
    EXPECT_TRUE(QFile::exists(computer_settings::path()));
}

// The day's dump is made by one workstation: the first to claim it.
TEST_F(SharedRecordsTest, TheDaysDumpIsClaimedByOneWorkstationAndOnceMadeByNoneElse)
{
    const QString today = QStringLiteral("2024-03-15");
    {
        // The claim holds the day for as long as the object lives, so the block's end lets go of
        // it. Only `made()` keeps the day closed after that.
        std::unique_ptr<DailyDumpClaim> claim = DailyDumpClaim::take(*here, today);
        ASSERT_NE(claim, nullptr);
        EXPECT_EQ(DailyDumpClaim::take(*elsewhere, today), nullptr) << "held by the first";
        claim->made();
    }
    // The first claim no longer exists here; what turns the second workstation away is the record
    // that the dump was made.
    EXPECT_EQ(DailyDumpClaim::take(*elsewhere, today), nullptr) << "made today";
    {
        // A claim let go without a dump leaves the day to the next start.
        std::unique_ptr<DailyDumpClaim> next_day = DailyDumpClaim::take(*elsewhere, QStringLiteral("2024-03-16"));
        EXPECT_NE(next_day, nullptr);
    }
    // Nobody called `made()` for the 16th, so the other workstation can still claim that day.
    EXPECT_NE(DailyDumpClaim::take(*here, QStringLiteral("2024-03-16")), nullptr);
}

// Two workstations importing at once: each import is its own, and the undo
// takes back the last one only.
TEST_F(SharedRecordsTest, ImportsAtOnceStayApartAndTheUndoTakesBackTheLastOne)
{
    // Builds 50 tax rows with amounts from 1.0 to 50.0. Both imports get the same rows under
    // different file names, so only the import they belong to can tell them apart.
    const auto batch = [](const QString &file) {
        ImportBatch taxes{QStringLiteral("taxes"), file, {}, {}};
        for (int i = 0; i < 50; ++i) {
            taxes.rows.append({{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                               {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                               {QStringLiteral("amount"), 1.0 + i}});
        }
        return taxes;
    };
    std::thread one([&] { here->import_records(batch(QStringLiteral("one.csv"))); });
    std::thread two([&] { elsewhere->import_records(batch(QStringLiteral("two.csv"))); });
    one.join();
    two.join();
    // Two ids mean that neither import's rows were entered under the other's.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT import_id) FROM import_journal")).toLongLong(), 2);
    EXPECT_EQ(here->count_last_import(), 50);
    // Which import was the last is left to the threads, so only numbers are checked: 100 rows went
    // in, the undo takes back 50, and 50 stay.
    EXPECT_EQ(here->undo_last_import(), 50);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toLongLong(), 50);
}

// A store opened from a libpq URI (as --server gives it) is told apart from
// the others as well.
TEST_F(SharedRecordsTest, AStoreOpenedFromAUriCountsTheOthersNotItself)
{
    // The first arg call fills in the database and the socket folder, the next ones the port and
    // the user. The part for the host is left empty, and the folder given as `host` makes libpq
    // connect through the local socket.
    const ServerAddress by_uri =
        ServerAddress::from_uri(QStringLiteral("postgresql:///%1?host=%2&port=%3&user=%4")
                                    .arg(address.database, PostgresCluster::instance().socket_folder())
                                    .arg(PostgresCluster::instance().port())
                                    .arg(address.user));
    DatabaseManager third(home->path(), by_uri);
    EXPECT_EQ(third.get_incomes().size(), 0);
    // With the second store closed, only `here` and `third` are left. A store that counted itself
    // would report two, so a count of one shows that it leaves itself out.
    elsewhere.reset();
    here->get_incomes();
    // The server ends a closed session's process after the client has gone.
    QStringList others;
    // The list is asked for again until it has one entry. `others` is declared outside the lambda
    // so that the failure message can show the last list seen.
    EXPECT_TRUE(eventually([&] {
        others = third.other_workstations();
        return others.size() == 1;
    })) << others.join(QLatin1Char('|')).toStdString();
}

// A server database of the version before gets the records' versions, and a
// row written before them counts as version 1.
TEST_F(SharedRecordsTest, AServerDatabaseOfTheVersionBeforeGetsTheRecordsVersions)
{
    // A database apart from the fixture's, because its whole schema is dropped and built anew.
    const ServerAddress older = PostgresCluster::instance().create_database();
    {
        DatabaseManager setup(QString(), older);
        const DbConnectionPtr connection = setup.connect();
        // Clears away whatever opening the store has set up, so that the older layout starts from
        // an empty schema.
        connection->run(QStringLiteral("DROP SCHEMA public CASCADE"));
        connection->run(QStringLiteral("CREATE SCHEMA public"));
        // One step below whatever current_version() gives, so the layout tested moves on with each
        // new schema version.
        schema::create_layout(*connection, schema::current_version() - 1);
        sql::execute(*connection,
                     QStringLiteral("INSERT INTO taxes (date, tax_type, amount) VALUES ('2024-03-01', 'НДС', 100)"));
    }
    {
        // Opening a store on the older database is what upgrades it; the test calls no upgrade
        // itself.
        DatabaseManager upgraded(QString(), older);
        const Record tax = upgraded.get_taxes().value(0);
        // The row was inserted before the upgrade, so its version comes from the upgrade. It must
        // be a usable 1 and not null, as the update below sends 1 and raises it to 2.
        EXPECT_EQ(tax.value(sql::row_version_column).toLongLong(), 1);
        const qint64 id = tax.value(QStringLiteral("id")).toLongLong();
        EXPECT_TRUE(upgraded.update_tax(id, {{QStringLiteral("amount"), 50.0}, {sql::row_version_column, 1}}));
        EXPECT_EQ(upgraded.get_tax_by_id(id)->value(sql::row_version_column).toLongLong(), 2);
        const DbConnectionPtr connection = upgraded.connect();
        EXPECT_EQ(connection->schema_version(), schema::current_version());
    }
    // Comes after both blocks, once their stores and connections are gone: PostgreSQL refuses to
    // drop a database that still has sessions.
    PostgresCluster::instance().drop_database(older.database);
}

} // namespace
