/*
 * Runs the store's vehicle and driver operations on a real SQLite database and checks the rows
 * they leave behind. A vehicle row names its current driver, while driver_vehicle_assignment keeps
 * the history, and many tests check that the two change together or not at all. Two clocks are in
 * play: the pinned local Clock gives exact stamps such as local_now, while stamps written by SQL
 * itself are bracketed between two readings of the database clock. Removal only clears is_active,
 * so removed rows still count, can be read by id and hold their unique plate. Failure tests
 * compare whole rows or row counts before and after, so a half-finished operation would show up.
 */
#include "tests/store/fleet_fixture.h"

#include <SQLiteCpp/Exception.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using namespace fleet_test;

using FleetVehicleTest = FleetFixture;
using FleetDriverTest = FleetFixture;

// ---- add_vehicle

TEST_F(FleetVehicleTest, AddWithoutDriverWritesLocalStampsAndNoAssignment)
{
    // One way of saying "no driver"; the four cases must give the same stored row.
    struct Case
    {
        const char *name;
        Record values;
    };
    // vehicle_values always puts in a driver_id key, so the key has to be taken out again to get a
    // map that lacks it altogether.
    Record absent = vehicle_values(QStringLiteral("A001AA77"));
    absent.remove(QStringLiteral("driver_id"));
    const std::vector<Case> cases = {
        {"key absent", absent},
        {"null driver", vehicle_values(QStringLiteral("A002AA77"))},
        {"empty text", vehicle_values(QStringLiteral("A003AA77"), QString())},
        {"blank text", vehicle_values(QStringLiteral("A004AA77"), QStringLiteral(" "))},
    };
    // The cases share one database, which is why each has its own plate: a repeated one would
    // break the unique constraint on vehicles.license_plate.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = db->add_vehicle(c.values);
        const Record row = vehicle(id);
        EXPECT_EQ(text(row.value(QStringLiteral("license_plate"))),
                  text(c.values.value(QStringLiteral("license_plate"))));
        // An empty or blank text must end up as NULL in the column, not as text and not as a
        // refused id. Other non-numeric text is refused, see NonNumericDriverIdIsRefused.
        EXPECT_TRUE(row.value(QStringLiteral("driver_id")).isNull());
        EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
        EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), local_now);
        // The values map sets neither is_active nor current_mileage, so 1 and 0 are what a new
        // vehicle gets when the caller leaves them out.
        EXPECT_EQ(row.value(QStringLiteral("is_active")).toLongLong(), 1);
        EXPECT_EQ(row.value(QStringLiteral("current_mileage")).toLongLong(), 0);
        EXPECT_TRUE(assignments_of_vehicle(id).isEmpty());
    }
}

// Adding a vehicle with a driver writes two tables: the vehicle row and a current assignment,
// meaning one whose unassignment_date is NULL.
TEST_F(FleetVehicleTest, AddWithDriverCreatesCurrentAssignmentDatedToday)
{
    const qint64 driver_id = add_driver(QStringLiteral("Иванов Иван"));
    // Read right before and right after the call, so that a stamp the database makes during it
    // must fall between the two. The format runs from year down to second, so comparing as text is
    // comparing by time.
    const QString before = utc_now();
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(driver_id));
    const QString after = utc_now();

    const Record row = vehicle(id);
    EXPECT_EQ(row.value(QStringLiteral("driver_id")).toLongLong(), driver_id);
    // created_at comes from the pinned local clock although updated_at on the same row does not.
    // Without a driver both are local, as the previous test shows.
    EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
    // The last step sets the driver with the database clock.
    EXPECT_UTC_BETWEEN(row.value(QStringLiteral("updated_at")), before, after);

    const RecordList assignments = assignments_of_vehicle(id);
    // Stops the test here if the list is empty, since first() must not be called on an empty list.
    ASSERT_EQ(assignments.size(), 1);
    const Record &a = assignments.first();
    EXPECT_EQ(a.value(QStringLiteral("driver_id")).toLongLong(), driver_id);
    EXPECT_EQ(text(a.value(QStringLiteral("assignment_date"))), local_today);
    EXPECT_TRUE(a.value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(text(a.value(QStringLiteral("notes"))), "Автоматическое назначение при создании ТС");
    EXPECT_EQ(text(a.value(QStringLiteral("created_at"))), local_now);
    EXPECT_EQ(text(a.value(QStringLiteral("updated_at"))), local_now);
}

// Each case breaks at a different point of add_vehicle, and after each one the tables must look as
// they did before the call.
TEST_F(FleetVehicleTest, AddThatFailsLeavesNeitherVehicleNorAssignment)
{
    const qint64 driver_id = add_driver(QStringLiteral("Иванов Иван"));
    // Added without a driver and then removed: its row stays in vehicles and keeps its plate
    // taken, and it adds nothing to the assignment table.
    const qint64 removed = add_vehicle(QStringLiteral("B777BB77"));
    db->delete_vehicle(removed);

    struct Case
    {
        const char *name;
        Record values;
        // Extra setup run right before the call; left empty when the values alone cause the
        // failure.
        std::function<void()> arrange;
        const char *message; // part of SQLite's message
    };
    // The driver is valid here, so the missing brand is the one thing wrong with the map.
    Record no_brand = vehicle_values(QStringLiteral("C100CC77"), id_value(driver_id));
    no_brand.remove(QStringLiteral("brand"));
    const std::vector<Case> cases = {
        {"driver that does not exist",
         vehicle_values(QStringLiteral("C100CC77"), id_value(driver_id + 100)),
         {},
         "FOREIGN KEY constraint failed"},
        {"plate of a removed vehicle",
         vehicle_values(QStringLiteral("B777BB77"), id_value(driver_id)),
         {},
         "UNIQUE constraint failed: vehicles.license_plate"},
        {"required column missing", no_brand, {}, "NOT NULL constraint failed: vehicles.brand"},
        {"assignment step refused", vehicle_values(QStringLiteral("C100CC77"), id_value(driver_id)),
         [this] { fail_on(QStringLiteral("BEFORE INSERT ON driver_vehicle_assignment")); }, "step refused"},
    };
    // The order matters: the trigger made by the last case stays in the database, so a case placed
    // after it could fail for the trigger's reason instead of its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty std::function tests as false; calling it would throw std::bad_function_call.
        if (c.arrange) {
            c.arrange();
        }
        expect_sqlite_error([&] { db->add_vehicle(c.values); }, c.message);
        // The one vehicle is the removed B777BB77. A count of 2 would mean the new vehicle had
        // survived the failure of a later step.
        EXPECT_EQ(count(QStringLiteral("vehicles")), 1);
        EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 0);
    }
}

// A key that is not a known column is reported as std::invalid_argument rather than as an SQLite
// error, and no row is written.
TEST_F(FleetVehicleTest, AddWithUnknownColumnThrowsInvalidArgument)
{
    Record values = vehicle_values(QStringLiteral("A001AA77"));
    values.insert(QStringLiteral("wheels"), 6);
    EXPECT_THROW(db->add_vehicle(values), std::invalid_argument);
    EXPECT_EQ(count(QStringLiteral("vehicles")), 0);
}

// ---- reads

TEST_F(FleetVehicleTest, AllVehiclesAreActiveOnesByBinaryPlateOrderWithDriverName)
{
    // The plates are added out of order and picked so that byte order differs from other orders:
    // '1' sorts before 'B', 'B' before 'a', and Cyrillic letters come last because their UTF-8
    // bytes are above all of ASCII. Ignoring case would put a100 before B200.
    const qint64 petrov = add_driver(QStringLiteral("Петров Пётр"));
    const qint64 gone = add_driver(QStringLiteral("Уволенный"));
    add_vehicle(QStringLiteral("А001АА77"), id_value(petrov)); // Cyrillic
    add_vehicle(QStringLiteral("a100"), id_value(gone));
    add_vehicle(QStringLiteral("B200"));
    add_vehicle(QStringLiteral("100"));
    // Its plate would sort first, so a list that failed to leave out removed vehicles would differ
    // at once.
    db->delete_vehicle(add_vehicle(QStringLiteral("0-removed")));
    // A removed driver's name still shows while the vehicle names them.
    exec_sql(QStringLiteral("UPDATE drivers SET is_active = 0 WHERE id = ?"), {id_value(gone)});

    const RecordList list = db->get_all_vehicles();
    std::vector<std::string> plates;
    std::vector<std::string> names;
    for (const Record &row : list) {
        plates.push_back(text(row.value(QStringLiteral("license_plate"))));
        names.push_back(text(row.value(QStringLiteral("driver_name"))));
    }
    EXPECT_EQ(plates, (std::vector<std::string>{"100", "B200", "a100", "А001АА77"}));
    // In the same order as the plates: 100 and B200 have no driver, yet they must still be listed,
    // with a NULL driver_name.
    EXPECT_EQ(names, (std::vector<std::string>{"<null>", "<null>", "Уволенный", "Петров Пётр"}));
    ASSERT_FALSE(list.isEmpty());
    // The first row is plate 100, which has no driver, so this checks that the key is there even
    // when its value is NULL. The same goes for vin, which no vehicle here sets.
    EXPECT_TRUE(list.first().contains(QStringLiteral("driver_name")));
    EXPECT_TRUE(list.first().contains(QStringLiteral("vin")));
}

// Looking up by id ignores is_active and returns the bare vehicle row, while the list hides
// removed vehicles and adds driver_name.
TEST_F(FleetVehicleTest, ByIdFindsRemovedVehicleAndReturnsPlainRow)
{
    const qint64 driver_id = add_driver(QStringLiteral("Иванов Иван"));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(driver_id));
    db->delete_vehicle(id);

    const OptionalRecord row = db->get_vehicle_by_id(id);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->value(QStringLiteral("is_active")).toLongLong(), 0);
    EXPECT_FALSE(row->contains(QStringLiteral("driver_name")));
    // One past the only id in the table, so no such row exists and the result is empty rather than
    // a blank record.
    EXPECT_FALSE(db->get_vehicle_by_id(id + 1).has_value());
    EXPECT_TRUE(db->get_all_vehicles().isEmpty());
}

// ---- update_vehicle: the driver and the assignment history

struct DriverChange
{
    // Shown by SCOPED_TRACE when a check in this row of the table fails.
    const char *name;
    int from;      // 0 none, 1 driver A, 2 driver B
    int to;        // same coding
    // Leaving the key out has the same effect as giving a null driver: in "A, key left out" the
    // vehicle loses its driver and the assignment ends.
    bool give_key; // false: the map has no driver_id at all
    // Assignments of this vehicle after the update, ended ones included. A to B gives 2, A's ended
    // row and B's new one; A to none gives 1.
    int expected_assignments;
    bool first_ended; // the assignment made on the earlier day
    // Uses the same coding as from and to. It is 0 for A to A as well, because keeping the driver
    // adds no assignment.
    int today_driver; // driver of an assignment dated today, 0 when none
};

// Each case adds a vehicle on 10 March, updates it on 15 March and then checks the vehicle row and
// its history against the table. For A to B the row of 10 March gets unassignment_date 2024-03-15
// and a second row, dated 2024-03-15, names B.
TEST_F(FleetVehicleTest, UpdateKeepsDriverAndHistoryInStep)
{
    const std::vector<DriverChange> cases = {
        {"A to B", 1, 2, true, 2, true, 2},           {"A to none", 1, 0, true, 1, true, 0},
        {"A, key left out", 1, 0, false, 1, true, 0}, {"none to B", 0, 2, true, 1, false, 2},
        {"A to A", 1, 1, true, 1, false, 0},          {"none to none", 0, 0, true, 0, false, 0},
    };
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    // Turns the coding of DriverChange into an id for the store; 0, or any other code, gives a
    // null QVariant, meaning no driver.
    const auto driver_of = [&](int code) {
        return code == 1 ? id_value(a) : code == 2 ? id_value(b) : QVariant();
    };

    int number = 0;
    for (const DriverChange &c : cases) {
        SCOPED_TRACE(c.name);
        // Vehicles of earlier cases stay in the database, so each case takes a fresh plate, P1 to
        // P6.
        const QString plate = QStringLiteral("P%1").arg(++number);
        // Creating the vehicle on an earlier day lets the checks tell the old assignment from one
        // made by the update. The clock then has to go back to the moment of local_now, which the
        // later checks compare with.
        Clock::pin(QDateTime(QDate(2024, 3, 10), QTime(9, 0, 0)));
        const qint64 id = add_vehicle(plate, driver_of(c.from));
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));
        const RecordList before = assignments_of_vehicle(id);

        Record values = vehicle_values(plate, driver_of(c.to));
        values.insert(QStringLiteral("notes"), QStringLiteral("правка"));
        if (!c.give_key) {
            values.remove(QStringLiteral("driver_id"));
        }
        const QString utc_before = utc_now();
        db->update_vehicle(id, values);
        const QString utc_after = utc_now();

        const Record row = vehicle(id);
        // Compared through text() so that a NULL column and a null QVariant both read as "<null>".
        EXPECT_EQ(text(row.value(QStringLiteral("driver_id"))), text(driver_of(c.to)));
        EXPECT_EQ(text(row.value(QStringLiteral("notes"))), "правка");
        // The update stamps the vehicle with the local clock, while the assignment it ends gets
        // its updated_at from the database clock.
        EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), local_now);

        const RecordList after = assignments_of_vehicle(id);
        // Also guards first() and last() below. In "none to none" the list is empty, and both from
        // and today_driver are 0, so neither is called.
        ASSERT_EQ(after.size(), c.expected_assignments);
        if (c.from != 0) {
            const Record &first = after.first();
            EXPECT_EQ(text(first.value(QStringLiteral("assignment_date"))), "2024-03-10");
            if (c.first_ended) {
                EXPECT_EQ(text(first.value(QStringLiteral("unassignment_date"))), local_today);
                EXPECT_UTC_BETWEEN(first.value(QStringLiteral("updated_at")), utc_before, utc_after);
            } else {
                // Compares the whole row, so even a rewritten updated_at would be noticed.
                EXPECT_EQ(first, before.first()) << "an unchanged driver touches no assignment";
            }
        }
        if (c.today_driver != 0) {
            // The rows come ordered by id, so the newest assignment is the last one.
            const Record &added = after.last();
            EXPECT_EQ(text(added.value(QStringLiteral("driver_id"))), text(driver_of(c.today_driver)));
            EXPECT_EQ(text(added.value(QStringLiteral("assignment_date"))), local_today);
            EXPECT_TRUE(added.value(QStringLiteral("unassignment_date")).isNull());
            EXPECT_EQ(text(added.value(QStringLiteral("notes"))), "Автоматическое назначение при редактировании ТС");
            EXPECT_EQ(text(added.value(QStringLiteral("created_at"))), local_now);
            EXPECT_EQ(text(added.value(QStringLiteral("updated_at"))), local_now);
        }
    }
}

// Two drivers hold current assignments on one vehicle. Replacing the one the vehicle names must
// end that driver's assignment, even though the other has the lower id and the earlier date.
TEST_F(FleetVehicleTest, ChangingTheDriverOfASharedVehicleEndsTheLeavingDriversAssignment)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 c = add_driver(QStringLiteral("Васильев"));
    Clock::pin(QDateTime(QDate(2024, 3, 1), QTime(9, 0, 0)));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    // B joins A on the vehicle, which now names B.
    db->add_assignment(Record{{QStringLiteral("driver_id"), id_value(b)},
                              {QStringLiteral("vehicle_id"), id_value(id)},
                              {QStringLiteral("assignment_date"), QStringLiteral("2024-03-05")}});
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));

    EXPECT_TRUE(db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(c))));

    const RecordList history = assignments_of_vehicle(id);
    // The rows in id order are A's from 1 March, B's from 5 March and C's, made by the update.
    ASSERT_EQ(history.size(), 3);
    EXPECT_TRUE(history.at(0).value(QStringLiteral("unassignment_date")).isNull()) << "A still drives";
    EXPECT_EQ(text(history.at(1).value(QStringLiteral("unassignment_date"))), local_today) << "B leaves";
    EXPECT_EQ(text(history.at(2).value(QStringLiteral("driver_id"))), text(id_value(c)));
    EXPECT_TRUE(history.at(2).value(QStringLiteral("unassignment_date")).isNull());
}

// Going A, B, A within one day must reopen A's row of today, clearing its unassignment_date,
// instead of adding a third row.
TEST_F(FleetVehicleTest, DriverSetBackOnTheSameDayResumesTheirAssignment)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(a));

    db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(b)));
    // Five minutes later on the same day: the date still matches the ended assignment, while the
    // new time shows which stamps the resume writes.
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 5, 0)));
    ASSERT_NO_THROW(db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(a))));

    EXPECT_EQ(vehicle(id).value(QStringLiteral("driver_id")).toLongLong(), a);
    const RecordList history = assignments_of_vehicle(id);
    ASSERT_EQ(history.size(), 2);
    const Record &of_a = history.at(0);
    const Record &of_b = history.at(1);
    EXPECT_EQ(of_a.value(QStringLiteral("driver_id")).toLongLong(), a);
    EXPECT_EQ(text(of_a.value(QStringLiteral("assignment_date"))), local_today);
    EXPECT_TRUE(of_a.value(QStringLiteral("unassignment_date")).isNull());
    // Resuming stamps updated_at from the local clock and leaves created_at as it was, so the row
    // is the old one reopened and not a replacement.
    EXPECT_EQ(text(of_a.value(QStringLiteral("updated_at"))), "2024-03-15 12:05:00");
    EXPECT_EQ(text(of_a.value(QStringLiteral("created_at"))), local_now);
    EXPECT_EQ(of_b.value(QStringLiteral("driver_id")).toLongLong(), b);
    EXPECT_EQ(text(of_b.value(QStringLiteral("unassignment_date"))), local_today);

    // And forth again: B's ended assignment of today resumes the same way.
    db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(b)));
    const RecordList again = assignments_of_vehicle(id);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(text(again.at(0).value(QStringLiteral("unassignment_date"))), local_today);
    EXPECT_TRUE(again.at(1).value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(vehicle(id).value(QStringLiteral("driver_id")).toLongLong(), b);
}

// The counterpart of the shared vehicle test above with the dates turned round: there the leaving
// driver B had the later assignment, here B has the earlier one. B's row must end in both, so the
// choice follows the driver the vehicle names and not the dates.
TEST_F(FleetVehicleTest, DriverChangeOnASharedVehicleEndsTheLeavingDriversAssignment)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 c = add_driver(QStringLiteral("Васильев"));
    const qint64 d = add_driver(QStringLiteral("Григорьев"));
    Clock::pin(QDateTime(QDate(2024, 3, 10), QTime(9, 0, 0)));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    // Recorded later but dated earlier, and the vehicle's driver now.
    db->add_assignment(Record{{QStringLiteral("driver_id"), id_value(b)},
                              {QStringLiteral("vehicle_id"), id_value(id)},
                              {QStringLiteral("assignment_date"), QStringLiteral("2024-03-01")}});
    // Everything below relies on B being the vehicle's driver; if joining did not set this, the
    // test would check the wrong case.
    ASSERT_EQ(vehicle(id).value(QStringLiteral("driver_id")).toLongLong(), b);
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));

    // B leaves for C: B's assignment ends, A, who still shares the vehicle, keeps theirs.
    db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(c)));

    RecordList history = assignments_of_vehicle(id);
    ASSERT_EQ(history.size(), 3);
    EXPECT_EQ(history.at(0).value(QStringLiteral("driver_id")).toLongLong(), a);
    EXPECT_TRUE(history.at(0).value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(history.at(1).value(QStringLiteral("driver_id")).toLongLong(), b);
    EXPECT_EQ(text(history.at(1).value(QStringLiteral("unassignment_date"))), local_today);
    EXPECT_EQ(history.at(2).value(QStringLiteral("driver_id")).toLongLong(), c);
    EXPECT_TRUE(history.at(2).value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(vehicle(id).value(QStringLiteral("driver_id")).toLongLong(), c);

    // A leaving driver without a current assignment of their own: the lowest id ends.
    exec_sql(
        QStringLiteral("UPDATE driver_vehicle_assignment SET unassignment_date = '2024-03-14' WHERE driver_id = ?"),
        {c});
    // The SQL above ended C's assignment but left the vehicle naming C, so the leaving driver has
    // nothing to end. A's is the one assignment still current and is ended instead, and D gets a
    // fourth row.
    db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(d)));
    history = assignments_of_vehicle(id);
    ASSERT_EQ(history.size(), 4);
    EXPECT_EQ(text(history.at(0).value(QStringLiteral("unassignment_date"))), local_today);
    EXPECT_EQ(history.at(3).value(QStringLiteral("driver_id")).toLongLong(), d);
    EXPECT_EQ(vehicle(id).value(QStringLiteral("driver_id")).toLongLong(), d);
}

// As with adding, the cases fail at different points of update_vehicle. The old driver's
// assignment must not stay ended when a later step fails.
TEST_F(FleetVehicleTest, UpdateThatFailsChangesNothing)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 other = add_vehicle(QStringLiteral("B777BB77"));
    db->delete_vehicle(other); // a removed vehicle still holds its plate
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(a));

    struct Case
    {
        const char *name;
        Record values;
        std::function<void()> arrange;
        // True when the store refuses the map with std::invalid_argument, false when the error
        // comes from SQLite.
        bool invalid_argument;
    };
    Record bogus = vehicle_values(QStringLiteral("A001AA77"), id_value(b));
    bogus.insert(QStringLiteral("wheel_count"), 6);
    const std::vector<Case> cases = {
        {"duplicate plate", vehicle_values(QStringLiteral("B777BB77"), id_value(b)), {}, false},
        {"unknown column", bogus, {}, true},
        {"driver that does not exist", vehicle_values(QStringLiteral("A001AA77"), id_value(b + 100)), {}, false},
        {"new assignment refused", vehicle_values(QStringLiteral("A001AA77"), id_value(b)),
         [this] { fail_on(QStringLiteral("BEFORE INSERT ON driver_vehicle_assignment")); }, false},
    };
    // The snapshots are taken once, before the loop: no case may change anything, so the same ones
    // hold for each of them.
    const Record vehicle_before = vehicle(id);
    const RecordList history_before = assignments_of_vehicle(id);
    // Moves on to the next day, so a local stamp or date written by a failed update would differ
    // from the snapshots.
    Clock::pin(QDateTime(QDate(2024, 3, 16), QTime(8, 0, 0)));
    // The case that installs the trigger comes last because the trigger stays in place for the
    // rest of the test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.arrange) {
            c.arrange();
        }
        if (c.invalid_argument) {
            EXPECT_THROW(db->update_vehicle(id, c.values), std::invalid_argument);
        } else {
            EXPECT_THROW(db->update_vehicle(id, c.values), SQLite::Exception);
        }
        EXPECT_EQ(vehicle(id), vehicle_before);
        EXPECT_EQ(assignments_of_vehicle(id), history_before) << "no assignment ended, none added";
    }
}

// An edit of a row that does not exist returns false instead of throwing, and an edit that finds
// its row returns true. Callers can use this to tell that nothing was saved.
TEST_F(FleetVehicleTest, UpdateOfAVanishedVehicleSaysSoAndWritesNothing)
{
    const qint64 driver = add_driver(QStringLiteral("Алексеев"));
    const qlonglong assignments = count(QStringLiteral("driver_vehicle_assignment"));

    // The driver is real, so without a check that the vehicle exists an assignment could be tried
    // for vehicle 9999.
    EXPECT_FALSE(db->update_vehicle(9999, vehicle_values(QStringLiteral("A001AA77"), id_value(driver))));
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), assignments) << "no assignment for a missing vehicle";
    EXPECT_EQ(count(QStringLiteral("vehicles")), 0);

    const qint64 id = add_vehicle(QStringLiteral("A001AA77"));
    // The same values succeed once the vehicle exists, so the false above was due to the id alone.
    EXPECT_TRUE(db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(driver))));
    EXPECT_FALSE(db->update_driver(driver + 1, Record{{QStringLiteral("full_name"), QStringLiteral("X")}}));
    EXPECT_TRUE(db->update_driver(driver, Record{{QStringLiteral("full_name"), QStringLiteral("Алексеев А.")}}));
}

// A removed vehicle can still be read by id but no longer edited: the update returns false, just
// as for an id that never existed.
TEST_F(FleetVehicleTest, EditOfARemovedVehicleSaysSoAndWritesNothing)
{
    const qint64 driver = add_driver(QStringLiteral("Алексеев"));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"));
    db->delete_vehicle(id);
    const Record before = vehicle(id);

    // A dialog opened before the removal would give the removed vehicle a driver.
    EXPECT_FALSE(db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), id_value(driver))));
    EXPECT_EQ(vehicle(id), before);
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 0);
}

// Text that is neither blank nor a number is refused by both add and update, and is not taken as
// "no driver".
TEST_F(FleetVehicleTest, NonNumericDriverIdIsRefused)
{
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"));
    EXPECT_THROW(db->update_vehicle(id, vehicle_values(QStringLiteral("A001AA77"), QStringLiteral("1; DROP"))),
                 std::invalid_argument);
    EXPECT_THROW(add_vehicle(QStringLiteral("B002BB77"), QStringLiteral("x")), std::invalid_argument);
    // The one vehicle is the one added first; the refused add left no row.
    EXPECT_EQ(count(QStringLiteral("vehicles")), 1);
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 0);
}

// ---- delete_vehicle

TEST_F(FleetVehicleTest, RemovalEndsFirstCurrentAssignmentWithDatabaseDate)
{
    // A's assignment is recorded first but dated 2024-03-15, while B's is recorded second and
    // dated 2024-03-14. That makes "first" mean the lowest id here, since going by date would pick
    // B's.
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 id = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    db->add_assignment(Record{{QStringLiteral("driver_id"), id_value(b)},
                              {QStringLiteral("vehicle_id"), id_value(id)},
                              {QStringLiteral("assignment_date"), QStringLiteral("2024-03-14")}});

    const QString before = utc_now();
    db->delete_vehicle(id);
    const QString after = utc_now();

    const Record row = vehicle(id);
    EXPECT_EQ(row.value(QStringLiteral("is_active")).toLongLong(), 0);
    // Removal clears the driver as well, so a removed vehicle names nobody even though B's
    // assignment stays current.
    EXPECT_TRUE(row.value(QStringLiteral("driver_id")).isNull());
    EXPECT_UTC_BETWEEN(row.value(QStringLiteral("updated_at")), before, after);

    const RecordList history = assignments_of_vehicle(id);
    ASSERT_EQ(history.size(), 2);
    // The database's date, which near midnight is not the local one.
    EXPECT_EQ(text(history.at(0).value(QStringLiteral("unassignment_date"))), text(utc_today()));
    EXPECT_UTC_BETWEEN(history.at(0).value(QStringLiteral("updated_at")), before, after);
    EXPECT_TRUE(history.at(1).value(QStringLiteral("unassignment_date")).isNull()) << "only the first one is ended";
}

// ---- drivers

TEST_F(FleetDriverTest, AddListAndFind)
{
    // Drivers are added out of order, in Latin and Cyrillic, to show that the list sorts by name:
    // Zimin comes first because Latin letters sort before Cyrillic ones.
    const qint64 first = add_driver(QStringLiteral("Яковлев"));
    add_driver(QStringLiteral("Zimin"));
    add_driver(QStringLiteral("Андреев"));
    const qint64 removed = add_driver(QStringLiteral("Борисов"));
    db->delete_driver(removed);

    const Record row = driver(first);
    EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
    EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), local_now);
    EXPECT_EQ(row.value(QStringLiteral("is_active")).toLongLong(), 1);

    std::vector<std::string> names;
    for (const Record &r : db->get_all_drivers()) {
        names.push_back(text(r.value(QStringLiteral("full_name"))));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Zimin", "Андреев", "Яковлев"}));
    // Checked before the next line dereferences the result; a removed driver is missing from the
    // list but still found by id.
    ASSERT_TRUE(db->get_driver_by_id(removed).has_value());
    EXPECT_EQ(db->get_driver_by_id(removed)->value(QStringLiteral("is_active")).toLongLong(), 0);
    EXPECT_FALSE(db->get_driver_by_id(removed + 1).has_value());
}

// A column left out of the map keeps its value, so phone survives an update that gives just
// full_name. This differs from update_vehicle, where leaving out driver_id clears the driver.
TEST_F(FleetDriverTest, UpdateWritesGivenColumnsWithLocalStamp)
{
    db->add_driver(Record{{QStringLiteral("full_name"), QStringLiteral("Иванов")},
                          {QStringLiteral("phone"), QStringLiteral("+7 900 000-00-00")}});
    // The row just added has the highest id; the fixture's add_driver finds its id in the same way
    // but takes no phone.
    const qint64 id = scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    Clock::pin(QDateTime(QDate(2024, 4, 1), QTime(7, 30, 0)));

    db->update_driver(id, Record{{QStringLiteral("full_name"), QStringLiteral("Иванов И.")}});
    Record row = driver(id);
    EXPECT_EQ(text(row.value(QStringLiteral("full_name"))), "Иванов И.");
    EXPECT_EQ(text(row.value(QStringLiteral("phone"))), "+7 900 000-00-00");
    EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
    EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), "2024-04-01 07:30:00");

    const Record before = row;
    // The full_name in this map is valid, yet it must not be saved when another key is unknown:
    // the map is refused as a whole.
    EXPECT_THROW(db->update_driver(
                     id, Record{{QStringLiteral("full_name"), QStringLiteral("X")}, {QStringLiteral("salary"), 1}}),
                 std::invalid_argument);
    EXPECT_THROW(db->update_driver(id, Record{{QStringLiteral("full_name"), QVariant()}}), SQLite::Exception);
    EXPECT_EQ(driver(id), before);
}

// Removing a driver ends every current assignment they hold, unlike removing a vehicle, which ends
// one. A's two vehicles lose their driver, and B's vehicle, where A has an assignment that ended
// long ago, must stay as it was.
TEST_F(FleetDriverTest, RemovalEndsAllCurrentAssignmentsAndFreesTheirVehicles)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 first = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    const qint64 second = add_vehicle(QStringLiteral("A002AA77"), id_value(a));
    const qint64 theirs = add_vehicle(QStringLiteral("B001BB77"), id_value(b));
    db->add_assignment(Record{{QStringLiteral("driver_id"), id_value(a)},
                              {QStringLiteral("vehicle_id"), id_value(theirs)},
                              {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")},
                              {QStringLiteral("unassignment_date"), QStringLiteral("2024-01-31")}});
    // Taken after the old assignment is added, so that whatever adding it writes is already in the
    // snapshot.
    const Record untouched_vehicle = vehicle(theirs);
    const RecordList untouched_history = assignments_of_vehicle(theirs);

    const QString before = utc_now();
    db->delete_driver(a);
    const QString after = utc_now();

    const Record row = driver(a);
    EXPECT_EQ(row.value(QStringLiteral("is_active")).toLongLong(), 0);
    EXPECT_UTC_BETWEEN(row.value(QStringLiteral("updated_at")), before, after);
    for (const qint64 vehicle_id : {first, second}) {
        SCOPED_TRACE(vehicle_id);
        const Record v = vehicle(vehicle_id);
        EXPECT_TRUE(v.value(QStringLiteral("driver_id")).isNull());
        EXPECT_UTC_BETWEEN(v.value(QStringLiteral("updated_at")), before, after);
        const RecordList history = assignments_of_vehicle(vehicle_id);
        ASSERT_EQ(history.size(), 1);
        EXPECT_EQ(text(history.first().value(QStringLiteral("unassignment_date"))), text(utc_today()));
        EXPECT_UTC_BETWEEN(history.first().value(QStringLiteral("updated_at")), before, after);
    }
    EXPECT_EQ(vehicle(theirs), untouched_vehicle);
    EXPECT_EQ(assignments_of_vehicle(theirs), untouched_history) << "an ended assignment keeps its date";
    // Three assignments came from adding the vehicles and one was added by hand. Removal ends rows
    // but deletes none, so all 4 remain.
    EXPECT_EQ(db->get_assignments().size(), 4) << "the removed driver's history stays";
}

// A vehicle is freed only if it still names the removed driver. Here it names B, so A's assignment
// ends and the vehicle row is not written at all.
TEST_F(FleetDriverTest, RemovalLeavesAVehicleAnotherDriverTookOver)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 b = add_driver(QStringLiteral("Борисов"));
    const qint64 shared = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    // B joins A on the vehicle; the vehicle now names B, A's assignment stays current.
    db->add_assignment(Record{{QStringLiteral("driver_id"), id_value(b)},
                              {QStringLiteral("vehicle_id"), id_value(shared)},
                              {QStringLiteral("assignment_date"), QStringLiteral("2024-03-10")}});
    // A marker no clock could produce: any stamp written to the vehicle by the removal would
    // replace it.
    exec_sql(QStringLiteral("UPDATE vehicles SET updated_at = 'untouched'"));

    db->delete_driver(a);

    const Record v = vehicle(shared);
    EXPECT_EQ(text(v.value(QStringLiteral("driver_id"))), text(id_value(b)));
    EXPECT_EQ(text(v.value(QStringLiteral("updated_at"))), "untouched");
    const RecordList history = assignments_of_vehicle(shared);
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(text(history.at(0).value(QStringLiteral("unassignment_date"))), text(utc_today())) << "A's ended";
    EXPECT_TRUE(history.at(1).value(QStringLiteral("unassignment_date")).isNull()) << "B's goes on";
}

// Same rule as for a removed vehicle: the edit returns false and the row, its updated_at included,
// stays as it was.
TEST_F(FleetDriverTest, EditOfARemovedDriverSaysSoAndWritesNothing)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    db->delete_driver(a);
    const Record before = driver(a);

    EXPECT_FALSE(db->update_driver(a, Record{{QStringLiteral("full_name"), QStringLiteral("Алексеев А.")}}));
    EXPECT_EQ(driver(a), before);
    EXPECT_THROW(db->update_driver(a, Record{{QStringLiteral("salary"), 1}}), std::invalid_argument)
        << "a bad map is refused first, whatever the row";
}

// Removal touches the driver, their assignments and their vehicles; a failure at one vehicle must
// undo all of it.
TEST_F(FleetDriverTest, RemovalThatFailsPartWayChangesNothing)
{
    const qint64 a = add_driver(QStringLiteral("Алексеев"));
    const qint64 first = add_vehicle(QStringLiteral("A001AA77"), id_value(a));
    const qint64 second = add_vehicle(QStringLiteral("A002AA77"), id_value(a));
    // Read without a vehicle filter, so the assignments of both vehicles are compared in one go.
    const RecordList history = rows(QStringLiteral("SELECT * FROM driver_vehicle_assignment ORDER BY id"));
    const Record first_before = vehicle(first);
    // Fires just for the second vehicle, so the removal is refused while freeing that one.
    // RAISE(ABORT) undoes only the statement that hit it, so steps done by earlier statements are
    // undone only if the store rolls back its whole transaction.
    fail_on(QStringLiteral("BEFORE UPDATE OF driver_id ON vehicles WHEN OLD.id = ") + QString::number(second));

    EXPECT_THROW(db->delete_driver(a), SQLite::Exception);
    EXPECT_EQ(driver(a).value(QStringLiteral("is_active")).toLongLong(), 1);
    EXPECT_EQ(vehicle(first), first_before);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM driver_vehicle_assignment ORDER BY id")), history);
}

} // namespace
