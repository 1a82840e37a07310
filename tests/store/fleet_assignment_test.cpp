/*
 * Checks how a store keeps two things in step: the history of which driver had which vehicle, and
 * the driver each vehicle row names at present. The tests add, read, edit and delete assignments
 * through `db`, then look at both tables, since one call can change both. To tell a vehicle that
 * was left alone from one rewritten with the same value, several tests first put the marker text
 * 'untouched' in its updated_at by raw SQL. Assignment rows are stamped from a pinned local clock
 * and compared exactly, while vehicle stamps are in UTC and compared with a range taken around the
 * call.
 */
#include "tests/store/fleet_fixture.h"

#include <SQLiteCpp/Exception.h>

#include <stdexcept>
#include <vector>

namespace {

using namespace fleet_test;

class FleetAssignmentTest : public FleetFixture
{
protected:
    // Each test starts with two drivers and two vehicles and no assignments, so row counts in the
    // tests are absolute numbers.
    void SetUp() override
    {
        FleetFixture::SetUp();
        a = add_driver(QStringLiteral("Алексеев"));
        b = add_driver(QStringLiteral("Борисов"));
        first = add_vehicle(QStringLiteral("A001AA77"));
        second = add_vehicle(QStringLiteral("B002BB77"));
    }

    // Builds the values for one add_assignment call. The notes are filled in every time, so a test
    // that needs other notes changes the row afterwards by SQL.
    static Record assignment(qint64 driver_id, qint64 vehicle_id, const QString &date, const QVariant &end = QVariant())
    {
        Record values{{QStringLiteral("driver_id"), id_value(driver_id)},
                      {QStringLiteral("vehicle_id"), id_value(vehicle_id)},
                      {QStringLiteral("assignment_date"), date},
                      {QStringLiteral("notes"), QStringLiteral("смена")}};
        // The test is isValid, not isNull: QVariant(QVariant::String) is null but valid, so it
        // goes in as a key holding null, while a plain QVariant() leaves the key out. The add test
        // needs both forms.
        if (end.isValid()) {
            values.insert(QStringLiteral("unassignment_date"), end);
        }
        return values;
    }

    // Finds the row just added by its highest id, which works because ids keep growing even after
    // deletes. On an empty table MAX gives NULL, which becomes 0.
    qint64 last_assignment_id()
    {
        return scalar(QStringLiteral("SELECT MAX(id) FROM driver_vehicle_assignment")).toLongLong();
    }
    // An id with no row gives an empty Record, whose values all read as null. An isNull check on
    // the result therefore passes for an absent row too, so pair it with a check on a filled
    // column such as created_at.
    Record stored(qint64 id) { return db->get_assignment_by_id(id).value_or(Record()); }
    QVariant driver_of(qint64 vehicle_id) { return vehicle(vehicle_id).value(QStringLiteral("driver_id")); }

    // Ids filled in by SetUp. The update test uses 0 for "no driver", which relies on real ids not
    // being 0.
    qint64 a = 0;
    qint64 b = 0;
    qint64 first = 0;
    qint64 second = 0;
};

// ---- add_assignment

TEST_F(FleetAssignmentTest, AddSetsVehicleDriverOnlyWhenCurrent)
{
    struct Case
    {
        const char *name;
        QVariant end; // invalid: key left out
        bool current;
    };
    const std::vector<Case> cases = {
        {"no end date key", QVariant(), true},
        {"null end date", QVariant(QVariant::String), true},
        {"empty end date", QStringLiteral(""), true},
        {"ended", QStringLiteral("2024-03-01"), false},
    };
    int day = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Without this the "ended" case would find driver A
        // still on the vehicle from the case before it, and its null check would fail.
        exec_sql(QStringLiteral("UPDATE vehicles SET driver_id = NULL, updated_at = 'untouched'"));
        // Driver and vehicle are the same in every case and the three together must be unique, so
        // each case gets its own day: 2024-02-01 for the first, 2024-02-04 for the last.
        const QString date = QStringLiteral("2024-02-%1").arg(++day, 2, 10, QLatin1Char('0'));
        const QString before = utc_now();
        db->add_assignment(assignment(a, first, date, c.end));
        const QString after = utc_now();

        const Record row = stored(last_assignment_id());
        EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
        EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), local_now);
        EXPECT_EQ(text(row.value(QStringLiteral("notes"))), "смена");
        // A current assignment is marked by null alone, whatever form "none" came in.
        EXPECT_EQ(row.value(QStringLiteral("unassignment_date")).isNull(), c.current);
        const Record v = vehicle(first);
        if (c.current) {
            EXPECT_EQ(v.value(QStringLiteral("driver_id")).toLongLong(), a);
            EXPECT_UTC_BETWEEN(v.value(QStringLiteral("updated_at")), before, after);
        } else {
            // An assignment that arrives already ended is history: it must neither set the driver
            // nor touch the stamp.
            EXPECT_TRUE(v.value(QStringLiteral("driver_id")).isNull());
            EXPECT_EQ(text(v.value(QStringLiteral("updated_at"))), "untouched");
        }
    }
}

TEST_F(FleetAssignmentTest, AddThatFailsChangesNothing)
{
    // The one row that must survive every failure below. It also gives the vehicle a driver and a
    // stamp, so an unwanted write would show.
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    const Record vehicle_before = vehicle(first);
    struct Case
    {
        const char *name;
        Record values;
        const char *message;
    };
    Record no_driver = assignment(b, first, QStringLiteral("2024-03-02"));
    // Replaces the id already in the record with a null string. The expected message shows that it
    // has to reach the column as NULL.
    no_driver.insert(QStringLiteral("driver_id"), QString());
    const std::vector<Case> cases = {
        {"same driver, vehicle and day", assignment(a, first, QStringLiteral("2024-03-01")),
         "UNIQUE constraint failed"},
        {"driver that does not exist", assignment(b + 100, first, QStringLiteral("2024-03-02")),
         "FOREIGN KEY constraint failed"},
        {"vehicle that does not exist", assignment(b, second + 100, QStringLiteral("2024-03-02")),
         "FOREIGN KEY constraint failed"},
        {"no driver", no_driver, "NOT NULL constraint failed: driver_vehicle_assignment.driver_id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_sqlite_error([&] { db->add_assignment(c.values); }, c.message);
        EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 1);
        // Compares the whole vehicle row, stamp included, so a vehicle update left in place after
        // the assignment insert failed would be caught.
        EXPECT_EQ(vehicle(first), vehicle_before);
    }
    // An unknown column is refused with a different exception type than a broken constraint, hence
    // its place outside the table of cases.
    Record bogus = assignment(b, first, QStringLiteral("2024-03-02"));
    bogus.insert(QStringLiteral("hours"), 8);
    EXPECT_THROW(db->add_assignment(bogus), std::invalid_argument);
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 1);
}

// ---- reads

TEST_F(FleetAssignmentTest, ListHasEveryAssignmentNewestFirstWithNames)
{
    // Added in the order January, March, February, so neither insertion order nor its reverse
    // matches the expected order by date.
    db->add_assignment(assignment(a, first, QStringLiteral("2024-01-10"), QStringLiteral("2024-01-20")));
    db->add_assignment(assignment(b, second, QStringLiteral("2024-03-01")));
    db->add_assignment(assignment(a, second, QStringLiteral("2024-02-05"), QStringLiteral("2024-02-28")));
    // Removing the vehicle and the driver after the fact shows that history rows stay and still
    // carry the plate and the name.
    db->delete_vehicle(first);
    db->delete_driver(b);

    const RecordList list = db->get_assignments();
    std::vector<std::string> seen;
    for (const Record &row : list) {
        seen.push_back(text(row.value(QStringLiteral("assignment_date"))) + " " +
                       text(row.value(QStringLiteral("driver_name"))) + " " +
                       text(row.value(QStringLiteral("license_plate"))));
    }
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into separate macro arguments.
    EXPECT_EQ(seen, (std::vector<std::string>{"2024-03-01 Борисов B002BB77", "2024-02-05 Алексеев B002BB77",
                                              "2024-01-10 Алексеев A001AA77"}));
    ASSERT_EQ(list.size(), 3);
    // The newest row has no end date, yet the key must be present with a null value.
    EXPECT_TRUE(list.first().contains(QStringLiteral("unassignment_date")));

    // Reading one assignment gives the table's own columns, without the driver name that the list
    // adds.
    const Record plain = stored(list.first().value(QStringLiteral("id")).toLongLong());
    EXPECT_FALSE(plain.contains(QStringLiteral("driver_name")));
    EXPECT_FALSE(db->get_assignment_by_id(last_assignment_id() + 1).has_value());
}

// The listing's texts are get_assignments' values row for row: same order
// (ties on the date newest id first), null as the empty text, removed
// drivers and vehicles by their names.
TEST_F(FleetAssignmentTest, ListingGivesTheListsRowsAsTexts)
{
    db->add_assignment(assignment(a, first, QStringLiteral("2024-01-10"), QStringLiteral("2024-01-20")));
    db->add_assignment(assignment(b, second, QStringLiteral("2024-03-01")));
    // Same day as the row before but a different driver, so the unique key allows it and the two
    // rows tie on date.
    db->add_assignment(assignment(a, second, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05")));
    const qint64 no_notes = last_assignment_id();
    exec_sql(QStringLiteral("UPDATE driver_vehicle_assignment SET notes = NULL WHERE id = ?"), {id_value(no_notes)});
    // The highest id with the oldest date: it must come last, which shows that the date outranks
    // the id.
    db->add_assignment(assignment(b, first, QStringLiteral("2023-12-31")));
    exec_sql(QStringLiteral("UPDATE driver_vehicle_assignment SET notes = ? WHERE id = ?"),
             {QStringLiteral("две\nстроки"), id_value(last_assignment_id())});
    db->delete_vehicle(first);
    db->delete_driver(b);

    const RecordList records = db->get_assignments();
    const QVector<AssignmentListing> listing = db->get_assignment_listing();
    ASSERT_EQ(listing.size(), records.size());
    ASSERT_EQ(listing.size(), 4);
    // Brings a record's value to the listing's form. QString compares a null string equal to an
    // empty one, so either form of "no text" in the listing matches.
    const auto shown = [](const QVariant &value) {
        return value.isNull() ? QString() : value.toString();
    };
    for (int row = 0; row < records.size(); ++row) {
        SCOPED_TRACE(row);
        const Record &record = records.at(row);
        const AssignmentListing &listed = listing.at(row);
        EXPECT_EQ(listed.id, record.value(QStringLiteral("id")).toLongLong());
        EXPECT_EQ(listed.driver_name, shown(record.value(QStringLiteral("driver_name"))));
        EXPECT_EQ(listed.license_plate, shown(record.value(QStringLiteral("license_plate"))));
        EXPECT_EQ(listed.assignment_date, shown(record.value(QStringLiteral("assignment_date"))));
        EXPECT_EQ(listed.unassignment_date, shown(record.value(QStringLiteral("unassignment_date"))));
        EXPECT_EQ(listed.notes, shown(record.value(QStringLiteral("notes"))));
        // On a shared database the version each record is listed at; none on the file.
        EXPECT_EQ(listed.row_version, record.value(QStringLiteral("row_version")));
        EXPECT_EQ(listed.row_version.isNull(), !on_server());
    }
    EXPECT_EQ(listing.at(0).id, no_notes) << "of two on one day, the newer first";
    EXPECT_EQ(listing.at(0).notes, QString());
    EXPECT_EQ(listing.at(1).driver_name, QStringLiteral("Борисов")) << "a removed driver keeps his name";
    EXPECT_EQ(listing.at(3).driver_name, QStringLiteral("Борисов"));
    EXPECT_EQ(listing.at(3).license_plate, QStringLiteral("A001AA77"));
    EXPECT_EQ(listing.at(3).notes, QStringLiteral("две\nстроки"));
}

// ---- update_assignment

TEST_F(FleetAssignmentTest, UpdateSetsTheVehicleDriverFromTheResult)
{
    // The assignment edited is A's on the first vehicle. `first_names` is the
    // driver the first vehicle names before the edit (0: none); the second
    // vehicle names nobody. Expected drivers afterwards, 0 for none.
    struct Case
    {
        const char *name;
        QVariant stored_end; // of the assignment before the edit
        Record change;
        qint64 first_names;
        qint64 first_after;
        // Kept apart from first_after because the same driver may be written again: editing the
        // notes of a current assignment leaves A on the vehicle but renews its stamp.
        bool first_touched;
        // When this is 0 the test checks that the second vehicle has no driver, but not its stamp.
        qint64 second_after;
    };
    const QString end_key = QStringLiteral("unassignment_date");
    const QString ended_day = QStringLiteral("2024-03-14");
    // The cases follow one rule: an assignment that is current after the edit puts its driver on
    // its vehicle, and one that stops being current there frees the vehicle only if it still names
    // that driver. So ending A's assignment clears a vehicle naming A, but leaves one naming B
    // untouched. An assignment ended both before and after the edit changes no vehicle.
    const std::vector<Case> cases = {
        {"ended by the edit", QVariant(), Record{{end_key, ended_day}}, a, 0, true, 0},
        {"ended while another driver has the vehicle", QVariant(), Record{{end_key, ended_day}}, b, b, false, 0},
        {"end date cleared", ended_day, Record{{end_key, QVariant()}}, 0, a, true, 0},
        {"end date emptied", ended_day, Record{{end_key, QStringLiteral("")}}, 0, a, true, 0},
        {"end date cleared on a vehicle another driver has", ended_day, Record{{end_key, QVariant()}}, b, a, true, 0},
        {"driver changed", QVariant(), Record{{QStringLiteral("driver_id"), id_value(b)}, {end_key, QVariant()}}, a, b,
         true, 0},
        {"moved to another vehicle", QVariant(),
         Record{{QStringLiteral("vehicle_id"), id_value(second)}, {end_key, QVariant()}}, a, 0, true, a},
        {"moved off a vehicle another driver has", QVariant(),
         Record{{QStringLiteral("vehicle_id"), id_value(second)}, {end_key, QVariant()}}, b, b, false, a},
        {"moved and ended", QVariant(), Record{{QStringLiteral("vehicle_id"), id_value(second)}, {end_key, ended_day}},
         a, 0, true, 0},
        {"ended one moved", ended_day, Record{{QStringLiteral("vehicle_id"), id_value(second)}}, b, b, false, 0},
        {"notes of an ended one", ended_day, Record{{QStringLiteral("notes"), QStringLiteral("x")}}, b, b, false, 0},
        {"end date of an ended one corrected", ended_day, Record{{end_key, QStringLiteral("2024-03-10")}}, b, b, false,
         0},
        {"notes of a current one", QVariant(), Record{{QStringLiteral("notes"), QStringLiteral("x")}}, a, a, true, 0},
    };
    // Turns 0 into a null variant, both for binding NULL in the set-up and for comparing with an
    // empty driver column.
    const auto named = [](qint64 driver_id) {
        return driver_id ? id_value(driver_id) : QVariant();
    };
    int day = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows of earlier cases stay in the table, so the day rises with each case, 2024-01-01 to
        // 2024-01-13. No edit changes the day, so even the case that switches to driver B cannot
        // collide.
        db->add_assignment(assignment(a, first, QStringLiteral("2024-01-%1").arg(++day, 2, 10, QLatin1Char('0')),
                                      c.stored_end.isNull() ? QVariant() : c.stored_end));
        const qint64 id = last_assignment_id();
        // Must follow add_assignment, which itself writes the vehicle's driver for a current
        // assignment. This puts the vehicle into the state the case asks for.
        exec_sql(QStringLiteral("UPDATE vehicles SET driver_id = ?, updated_at = 'untouched' WHERE id = ?"),
                 {named(c.first_names), id_value(first)});
        exec_sql(QStringLiteral("UPDATE vehicles SET driver_id = NULL, updated_at = 'untouched' WHERE id = ?"),
                 {id_value(second)});
        // One hour past the time of the add, so that a renewed updated_at (13:00) can be told from
        // the created_at that must stay (12:00).
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(13, 0, 0)));

        const QString before = utc_now();
        EXPECT_TRUE(db->update_assignment(id, c.change));
        const QString after = utc_now();
        // Set back before the next case adds its row, since created_at is compared with local_now
        // each time.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));

        const Record row = stored(id);
        EXPECT_EQ(text(row.value(QStringLiteral("updated_at"))), "2024-03-15 13:00:00");
        EXPECT_EQ(text(row.value(QStringLiteral("created_at"))), local_now);
        EXPECT_EQ(text(driver_of(first)), text(named(c.first_after)));
        EXPECT_EQ(text(driver_of(second)), text(named(c.second_after)));
        const QVariant first_stamp = vehicle(first).value(QStringLiteral("updated_at"));
        if (c.first_touched) {
            EXPECT_UTC_BETWEEN(first_stamp, before, after);
        } else {
            EXPECT_EQ(text(first_stamp), "untouched") << "the first vehicle is left as it was";
        }
        if (c.second_after) {
            EXPECT_UTC_BETWEEN(vehicle(second).value(QStringLiteral("updated_at")), before, after);
        }
    }
}

TEST_F(FleetAssignmentTest, UpdateThatFailsChangesNothing)
{
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    // Already ended, so adding it leaves the vehicle with A. This is the row the three failing
    // edits aim at.
    db->add_assignment(assignment(b, first, QStringLiteral("2024-03-02"), QStringLiteral("2024-03-05")));
    const qint64 id = last_assignment_id();
    const RecordList history = assignments_of_vehicle(first);
    const Record vehicle_before = vehicle(first);

    // Would reopen B's assignment onto A's key of 2024-03-01.
    EXPECT_THROW(db->update_assignment(id, Record{{QStringLiteral("driver_id"), id_value(a)},
                                                  {QStringLiteral("assignment_date"), QStringLiteral("2024-03-01")},
                                                  {QStringLiteral("unassignment_date"), QVariant()}}),
                 SQLite::Exception);
    EXPECT_THROW(db->update_assignment(id, Record{{QStringLiteral("vehicle_id"), id_value(second + 100)},
                                                  {QStringLiteral("unassignment_date"), QVariant()}}),
                 SQLite::Exception);
    // One good key beside an unknown one: the whole change is refused, so the assignment is not
    // reopened either.
    EXPECT_THROW(db->update_assignment(
                     id, Record{{QStringLiteral("unassignment_date"), QVariant()}, {QStringLiteral("shift"), 2}}),
                 std::invalid_argument);
    // Had any edit been half applied, B's row would have lost its end date here or the vehicle
    // would name another driver.
    EXPECT_EQ(assignments_of_vehicle(first), history);
    EXPECT_EQ(vehicle(first), vehicle_before);
}

TEST_F(FleetAssignmentTest, UpdateOfMissingAssignmentTouchesNoVehicle)
{
    const Record before = vehicle(second);
    // No assignment exists, so 999 matches nothing. The change alone names a real vehicle, a real
    // driver and no end date, which would be enough to put A on the second vehicle if the update
    // did not depend on finding the row.
    db->update_assignment(999, Record{{QStringLiteral("vehicle_id"), id_value(second)},
                                      {QStringLiteral("driver_id"), id_value(a)},
                                      {QStringLiteral("unassignment_date"), QVariant()}});
    EXPECT_EQ(vehicle(second), before);
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 0);
}

// ---- delete_assignment

TEST_F(FleetAssignmentTest, DeletingCurrentOneFreesTheVehicleAndEndedOneDoesNot)
{
    db->add_assignment(assignment(b, first, QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")));
    const qint64 ended = last_assignment_id();
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    const qint64 current = last_assignment_id();

    // Taken after both adds, when the vehicle names A, so deleting B's ended assignment must leave
    // this row exactly as it is.
    const Record before_ended = vehicle(first);
    db->delete_assignment(ended);
    EXPECT_EQ(vehicle(first), before_ended);
    EXPECT_FALSE(db->get_assignment_by_id(ended).has_value());

    const QString before = utc_now();
    db->delete_assignment(current);
    const QString after = utc_now();
    EXPECT_TRUE(driver_of(first).isNull());
    EXPECT_UTC_BETWEEN(vehicle(first).value(QStringLiteral("updated_at")), before, after);
    EXPECT_EQ(count(QStringLiteral("driver_vehicle_assignment")), 0);

    // Deleting an id that is already gone is accepted quietly.
    EXPECT_NO_THROW(db->delete_assignment(current));
}

TEST_F(FleetAssignmentTest, DeletingACurrentOneLeavesAVehicleAnotherDriverTookOver)
{
    // Two drivers share the vehicle; it names the later one, B.
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    const qint64 of_a = last_assignment_id();
    db->add_assignment(assignment(b, first, QStringLiteral("2024-03-05")));
    // Both adds stamp the vehicle, so the marker goes in after them and before the delete under
    // test.
    exec_sql(QStringLiteral("UPDATE vehicles SET updated_at = 'untouched'"));
    // The case means something only if the vehicle names B at this point, so the test stops here
    // otherwise.
    ASSERT_EQ(text(driver_of(first)), text(id_value(b)));

    db->delete_assignment(of_a);
    EXPECT_EQ(text(driver_of(first)), text(id_value(b)));
    EXPECT_EQ(text(vehicle(first).value(QStringLiteral("updated_at"))), "untouched");
    EXPECT_FALSE(db->get_assignment_by_id(of_a).has_value());
}

// The deleted row is the only one, which is the telling case: a plain SQLite integer key takes the
// highest existing id plus one and would hand out the same number again. Adding the same driver,
// vehicle and day also shows that a delete frees that key.
TEST_F(FleetAssignmentTest, IdsOfDeletedAssignmentsAreNotReused)
{
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    const qint64 id = last_assignment_id();
    db->delete_assignment(id);
    db->add_assignment(assignment(a, first, QStringLiteral("2024-03-01")));
    EXPECT_GT(last_assignment_id(), id);
}

} // namespace
