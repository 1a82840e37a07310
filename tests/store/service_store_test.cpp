/*
 * Checks how the store keeps maintenance, oil changes and equipment: stamps, refused writes,
 * filters, order, limits and the lists of work types and categories. Tests build records with the
 * helpers of ServiceStoreTest, pass them to DatabaseManager, and read them back through it or by
 * plain SQL. Where lists are compared by id, ids count from 1 in the order the rows are added, so
 * moving an insert changes the expected values. Rows with a missing vehicle come in through a
 * second SQLite connection, because the store refuses them. Stamps come from the pinned Clock, so
 * a test that needs another time pins it again.
 */
#include "store/sql.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The stored form of the moment 15 March 2024, 12:00:00, to which the tests pin the clock. The two
// must change together.
const QString pinned_stamp = QStringLiteral("2024-03-15 12:00:00");

// A null value also becomes an empty string here, so a test that must tell null from '' checks
// isNull() as well.
QString text(const QVariant &value)
{
    return value.toString();
}

// Keeps the order of the list, so comparing the result checks both which rows came back and in
// what order.
QList<qint64> ids_of(const RecordList &list)
{
    QList<qint64> ids;
    for (const Record &row : list) {
        ids.append(row.value(QStringLiteral("id")).toLongLong());
    }
    return ids;
}

} // namespace

// The three record builders return complete rows that the store accepts, given an existing vehicle
// where one is named. A test then removes or replaces just the value it is about, so a refusal can
// have only that cause.
class ServiceStoreTest : public StoreFixture
{
protected:
    // Inserts by SQL, without the store's own vehicle code, and finds the new id by its plate.
    // Each call in a test therefore needs a different plate.
    qint64 add_vehicle(const QString &plate, bool active = true)
    {
        exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model, is_active) VALUES (?, 'КАМАЗ', "
                                "'5490', ?)"),
                 {plate, active ? 1 : 0});
        return scalar(QStringLiteral("SELECT id FROM vehicles WHERE license_plate = ?"), {plate}).toLongLong();
    }

    // The row added last, as long as ids grow with each insert. On an empty table MAX gives NULL,
    // which turns into 0.
    qint64 last_id(const QString &table) { return scalar(QStringLiteral("SELECT MAX(id) FROM ") + table).toLongLong(); }

    // A row whose vehicle row is gone, as an older file may hold.
    void insert_orphan(const QString &sql_text)
    {
        // SQLite keeps the foreign_keys setting per connection. Switching it off on this separate
        // one lets the row in, while the store's own connection goes on checking.
        SQLite::Database raw(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
        raw.exec("PRAGMA foreign_keys = OFF");
        sql::execute(raw, sql_text);
    }

    // The notes are an empty string, not null, so reading the record back also shows whether the
    // two are kept apart.
    Record maintenance(qint64 vehicle_id, const QString &date, const QString &work_type = QStringLiteral("ТО-1"))
    {
        return {{QStringLiteral("vehicle_id"), vehicle_id},
                {QStringLiteral("date"), date},
                {QStringLiteral("mileage"), 120000},
                {QStringLiteral("work_type"), work_type},
                {QStringLiteral("executor"), QStringLiteral("Сервис")},
                {QStringLiteral("work_cost"), 1500.5},
                {QStringLiteral("parts_cost"), 700.0},
                {QStringLiteral("notes"), QStringLiteral("")}};
    }

    // next_change_km is a distance, not an odometer value: a change at 100000 with 38000 here is
    // due again at 138000.
    Record oil_change(qint64 vehicle_id, const QString &date, int mileage = 100000)
    {
        return {{QStringLiteral("vehicle_id"), vehicle_id},
                {QStringLiteral("date"), date},
                {QStringLiteral("mileage"), mileage},
                {QStringLiteral("next_change_km"), 38000},
                {QStringLiteral("executor"), QStringLiteral("")},
                {QStringLiteral("notes"), QStringLiteral("")}};
    }

    // Has no vehicle_id, since equipment may belong to no vehicle. Tests that need one insert the
    // key themselves.
    Record equipment(const QString &item_name, int priority = 3, const QString &status = QStringLiteral("Требуется"))
    {
        return {{QStringLiteral("item_name"), item_name},
                {QStringLiteral("status"), status},
                {QStringLiteral("priority"), priority},
                {QStringLiteral("price"), 1000.0},
                {QStringLiteral("notes"), QStringLiteral("")}};
    }
};

// The three registers share one shape of writes; one table drives them all.
struct Register
{
    const char *table;
    void (DatabaseManager::*add)(const Record &);
    bool (DatabaseManager::*update)(qint64, const Record &);
    // A pointer to a member function carries no default arguments, so calls through it must pass
    // the second value, while direct calls such as delete_oil_change(id) may leave it out.
    void (DatabaseManager::*remove)(qint64, const QVariant &);
    OptionalRecord (DatabaseManager::*by_id)(qint64) const;
    const char *changed_column;
    // Must differ from what the builder puts in the same column, or an update that did nothing
    // would pass: mileage goes from 100000 to 111111, price from 1000 to 2500.25.
    QVariant changed_value;
};

const QVector<Register> &registers()
{
    // Built once, on the first call, and shared by later ones.
    static const QVector<Register> all = {
        {"maintenance", &DatabaseManager::add_maintenance, &DatabaseManager::update_maintenance,
         &DatabaseManager::delete_maintenance, &DatabaseManager::get_maintenance_by_id, "work_type",
         QStringLiteral("Замена тормозных колодок")},
        {"oil_changes", &DatabaseManager::add_oil_change, &DatabaseManager::update_oil_change,
         &DatabaseManager::delete_oil_change, &DatabaseManager::get_oil_change_by_id, "mileage", 111111LL},
        {"equipment", &DatabaseManager::add_equipment, &DatabaseManager::update_equipment,
         &DatabaseManager::delete_equipment, &DatabaseManager::get_equipment_by_id, "price", 2500.25},
    };
    return all;
}

TEST_F(ServiceStoreTest, WritesStampLocalTimeAndTouchOnlyTheirRow)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А001АА77"));
    for (const Register &reg : registers()) {
        const QString table = QString::fromUtf8(reg.table);
        const QString column = QString::fromUtf8(reg.changed_column);
        SCOPED_TRACE(reg.table);
        // Pinned again in each round, because the previous round left the clock on 16 March.
        Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(12, 0, 0)));

        // The record has to fit the table, so a register added to the list needs its own branch
        // here; otherwise it would get an equipment record.
        const Record sample = table == QLatin1String("maintenance") ? maintenance(vehicle, QStringLiteral("2024-03-01"))
                              : table == QLatin1String("oil_changes")
                                  ? oil_change(vehicle, QStringLiteral("2024-03-01"))
                                  : equipment(QStringLiteral("Огнетушитель ОП-4"));
        (db.get()->*reg.add)(sample);
        (db.get()->*reg.add)(sample);
        // Two equal rows were just added, so their ids are the last two. The first is updated and
        // deleted; the second has to stay as it was.
        const qint64 id = last_id(table) - 1;
        const qint64 other = last_id(table);

        OptionalRecord row = (db.get()->*reg.by_id)(id);
        ASSERT_TRUE(row);
        for (auto it = sample.cbegin(); it != sample.cend(); ++it) {
            EXPECT_EQ(row->value(it.key()), it.value().isNull() ? QVariant() : it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(text(row->value(QStringLiteral("created_at"))), pinned_stamp);
        EXPECT_EQ(text(row->value(QStringLiteral("updated_at"))), pinned_stamp);
        // Reading one row by id gives the table's own columns. The plate is joined in only by the
        // lists.
        EXPECT_FALSE(row->contains(QStringLiteral("license_plate")));

        // Hour and seconds with one digit show that the stamp is padded with zeros: 08:30:05.
        Clock::pin(QDateTime(QDate(2024, 3, 16), QTime(8, 30, 5)));
        EXPECT_TRUE((db.get()->*reg.update)(id, Record{{column, reg.changed_value}}));
        row = (db.get()->*reg.by_id)(id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(column), reg.changed_value);
        EXPECT_EQ(text(row->value(QStringLiteral("created_at"))), pinned_stamp);
        EXPECT_EQ(text(row->value(QStringLiteral("updated_at"))), QStringLiteral("2024-03-16 08:30:05"));
        // The update named a single column, so the rest of the sample must read back unchanged.
        for (auto it = sample.cbegin(); it != sample.cend(); ++it) {
            if (it.key() != column) {
                EXPECT_EQ(row->value(it.key()), it.value().isNull() ? QVariant() : it.value())
                    << it.key().toStdString();
            }
        }
        const OptionalRecord untouched = (db.get()->*reg.by_id)(other);
        ASSERT_TRUE(untouched);
        EXPECT_EQ(text(untouched->value(QStringLiteral("updated_at"))), pinned_stamp);

        // Unknown ids are no error and change nothing; the update says it found no row.
        bool found = true;
        // found starts as true, so the false checked next can come only from the update's answer.
        EXPECT_NO_THROW(found = (db.get()->*reg.update)(9999, Record{{column, reg.changed_value}}));
        EXPECT_FALSE(found);
        EXPECT_NO_THROW((db.get()->*reg.remove)(9999, QVariant()));
        // Both rows are still there after the delete of an unknown id.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table), QVariant(2LL));

        (db.get()->*reg.remove)(id, QVariant());
        EXPECT_FALSE((db.get()->*reg.by_id)(id));
        EXPECT_TRUE((db.get()->*reg.by_id)(other));
    }
}

TEST_F(ServiceStoreTest, FailedWritesReachTheCallerAndCommitNothing)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А001АА77"));
    // Leaving work_type out is an error because the column accepts no null and has no default to
    // fill in.
    Record without_work_type = maintenance(vehicle, QStringLiteral("2024-03-01"));
    without_work_type.remove(QStringLiteral("work_type"));
    // An oil change must have a mileage, unlike maintenance, where a null one is stored.
    Record null_mileage = oil_change(vehicle, QStringLiteral("2024-03-01"));
    null_mileage.insert(QStringLiteral("mileage"), QVariant());
    // No vehicle has this id, so the foreign key refuses the row. Equipment may have no vehicle at
    // all, but a given id must exist.
    Record no_vehicle = oil_change(424242, QStringLiteral("2024-03-01"));
    Record equipment_no_vehicle = equipment(QStringLiteral("Аптечка"));
    equipment_no_vehicle.insert(QStringLiteral("vehicle_id"), 424242);

    EXPECT_THROW(db->add_maintenance(without_work_type), SQLite::Exception);
    EXPECT_THROW(db->add_oil_change(null_mileage), SQLite::Exception);
    EXPECT_THROW(db->add_oil_change(no_vehicle), SQLite::Exception);
    EXPECT_THROW(db->add_equipment(equipment_no_vehicle), SQLite::Exception);
    Record unknown_column = equipment(QStringLiteral("Аптечка"));
    unknown_column.insert(QStringLiteral("colour"), QStringLiteral("red"));
    // A name that is not a column is refused as a bad argument, a different type from the database
    // errors above, so a handler for SQLite::Exception does not catch it.
    EXPECT_THROW(db->add_equipment(unknown_column), std::invalid_argument);

    for (const char *table : {"maintenance", "oil_changes", "equipment"}) {
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)), QVariant(0LL)) << table;
    }

    db->add_maintenance(maintenance(vehicle, QStringLiteral("2024-03-01")));
    const qint64 id = last_id(QStringLiteral("maintenance"));
    EXPECT_THROW(db->update_maintenance(id, Record{{QStringLiteral("vehicle_id"), 424242}}), SQLite::Exception);
    EXPECT_THROW(db->update_maintenance(id, Record{{QStringLiteral("work_type"), QVariant()}}), SQLite::Exception);
    // Both refused updates must leave the row as it was added, with its vehicle and work type.
    const OptionalRecord row = db->get_maintenance_by_id(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("vehicle_id")), QVariant(vehicle));
    EXPECT_EQ(text(row->value(QStringLiteral("work_type"))), QStringLiteral("ТО-1"));
}

TEST_F(ServiceStoreTest, MaintenanceKeepsNullMileageAndColumnDefaults)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А001АА77"));
    Record values = maintenance(vehicle, QStringLiteral("2024-03-01"));
    // Setting a null and leaving a key out are different requests: the null mileage is stored as
    // null, while the two costs removed below get the column default, 0.
    values.insert(QStringLiteral("mileage"), QVariant());
    values.remove(QStringLiteral("work_cost"));
    values.remove(QStringLiteral("parts_cost"));
    db->add_maintenance(values);

    const OptionalRecord row = db->get_maintenance_by_id(last_id(QStringLiteral("maintenance")));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->value(QStringLiteral("mileage")).isNull());
    EXPECT_EQ(row->value(QStringLiteral("work_cost")).toDouble(), 0.0);
    EXPECT_EQ(row->value(QStringLiteral("parts_cost")).toDouble(), 0.0);
    EXPECT_EQ(text(row->value(QStringLiteral("notes"))), QString());
    // Needed beside the line above, since text() would give the same empty string for a null.
    EXPECT_FALSE(row->value(QStringLiteral("notes")).isNull());

    const RecordList listed = db->get_maintenance();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].value(QStringLiteral("mileage")).isNull());
}

TEST_F(ServiceStoreTest, MaintenanceListFiltersOrdersAndLimits)
{
    const qint64 first = add_vehicle(QStringLiteral("А001АА77"));
    const qint64 retired = add_vehicle(QStringLiteral("В002ВВ77"), false);
    db->add_maintenance(maintenance(first, QStringLiteral("2024-02-01"), QStringLiteral("ТО-1")));   // 1
    db->add_maintenance(maintenance(retired, QStringLiteral("2024-03-01"), QStringLiteral("ТО-2"))); // 2
    db->add_maintenance(maintenance(first, QStringLiteral("2024-03-01"), QStringLiteral("то-1")));   // 3
    db->add_maintenance(maintenance(first, QStringLiteral("2024-01-01"), QStringLiteral("ТО-1")));   // 4
    db->add_maintenance(maintenance(retired, QStringLiteral("2024-03-01"), QStringLiteral("ТО-1"))); // 5
    // Its date is the newest of all, so it would head the unfiltered list if rows without a
    // vehicle were not left out.
    insert_orphan(QStringLiteral(
        "INSERT INTO maintenance (date, vehicle_id, work_type) VALUES ('2024-04-01', 999, 'ТО-1')")); // 6

    struct Case
    {
        const char *what;
        OptionalId vehicle;
        OptionalText work_type;
        int limit;
        QList<qint64> ids;
    };
    // Rows 2, 3 and 5 share the newest date and keep the order of their ids, then come 1 from
    // February and 4 from January. Row 3 has the lower-case 'то-1', so a filter by 'ТО-1' gives 5,
    // 1, 4.
    const QVector<Case> cases = {
        {"all, newest date first, equal dates as stored", std::nullopt, std::nullopt, 100, {2, 3, 5, 1, 4}},
        {"'Все' is no filter", std::nullopt, QStringLiteral("Все"), 100, {2, 3, 5, 1, 4}},
        {"work type matches exactly", std::nullopt, QStringLiteral("ТО-1"), 100, {5, 1, 4}},
        {"empty work type is a value, not all", std::nullopt, QStringLiteral(""), 100, {}},
        {"one vehicle", first, std::nullopt, 100, {3, 1, 4}},
        {"a retired vehicle still lists", retired, QStringLiteral("ТО-2"), 100, {2}},
        {"limit", std::nullopt, std::nullopt, 2, {2, 3}},
        {"negative limit lists nothing", std::nullopt, std::nullopt, -1, {}},
        {"no such vehicle", 999, std::nullopt, 100, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RecordList listed = db->get_maintenance(c.vehicle, c.work_type, c.limit);
        EXPECT_EQ(ids_of(listed), c.ids);
        for (const Record &row : listed) {
            const qint64 vehicle = row.value(QStringLiteral("vehicle_id")).toLongLong();
            // Only two vehicles can appear, so any row not of the first must carry the retired
            // one's plate.
            EXPECT_EQ(text(row.value(QStringLiteral("license_plate"))),
                      vehicle == first ? QStringLiteral("А001АА77") : QStringLiteral("В002ВВ77"));
            EXPECT_TRUE(row.contains(QStringLiteral("created_at")));
        }
    }
}

TEST_F(ServiceStoreTest, WorkTypesAreDistinctInCodePointOrder)
{
    // With no rows the list still has 'Все', the entry that get_maintenance treats as no filter.
    EXPECT_EQ(db->get_maintenance_work_types(), QStringList{QStringLiteral("Все")});

    const qint64 vehicle = add_vehicle(QStringLiteral("А001АА77"));
    // 'ТО-2' is stored twice and listed once, while 'ТО-1' and 'то-1' stay apart. Capital Cyrillic
    // letters have lower code points than small ones, so 'Шиномонтаж' comes before 'то-1'. The
    // last two tell code points from UTF-16 units: U+1D538 is stored in a QString as a pair
    // starting with D835, which a plain QString comparison would put before FB00.
    const QStringList stored = {QStringLiteral("ТО-2"),
                                QStringLiteral("Шиномонтаж"),
                                QStringLiteral("ТО-1"),
                                QStringLiteral("то-1"),
                                QStringLiteral("Brakes"),
                                QStringLiteral("ТО-2"),
                                QStringLiteral("brakes"),
                                QString::fromUtf8("\xef\xac\x80"),      // U+FB00
                                QString::fromUtf8("\xf0\x9d\x94\xb8")}; // U+1D538
    for (const QString &work_type : stored) {
        db->add_maintenance(maintenance(vehicle, QStringLiteral("2024-03-01"), work_type));
    }
    EXPECT_EQ(
        db->get_maintenance_work_types(),
        (QStringList{QStringLiteral("Все"), QStringLiteral("Brakes"), QStringLiteral("brakes"), QStringLiteral("ТО-1"),
                     QStringLiteral("ТО-2"), QStringLiteral("Шиномонтаж"), QStringLiteral("то-1"),
                     QString::fromUtf8("\xef\xac\x80"), QString::fromUtf8("\xf0\x9d\x94\xb8")}));
}

TEST_F(ServiceStoreTest, OilChangesListTheLatestByDateUpToTheLimit)
{
    const qint64 busy = add_vehicle(QStringLiteral("А001АА77"));
    const qint64 retired = add_vehicle(QStringLiteral("В002ВВ77"), false);
    const QDate start(2020, 1, 1);
    // Stored out of date order, so the order must come from the dates.
    for (int i = 0; i < 150; ++i) {
        // 7 and 150 have no common factor, so each day from 0 to 149 comes up exactly once: i = 1
        // gives day 7, i = 21 gives 147, i = 22 gives 154 % 150 = 4.
        const int day = (i * 7) % 150;
        db->add_oil_change(oil_change(busy, start.addDays(day).toString(Qt::ISODate), 1000 * day));
    }
    db->add_oil_change(oil_change(retired, QStringLiteral("2019-06-01")));
    db->add_oil_change(oil_change(retired, QStringLiteral("2019-06-01")));
    insert_orphan(QStringLiteral("INSERT INTO oil_changes (date, vehicle_id, mileage, next_change_km) "
                                 "VALUES ('2030-01-01', 999, 1, 1)"));

    const RecordList latest = db->get_oil_changes(busy, 100);
    // ASSERT, because the loop below reads 100 rows. They are days 149 down to 50, so the limit
    // must be applied after sorting, not before.
    ASSERT_EQ(latest.size(), 100);
    for (int i = 0; i < latest.size(); ++i) {
        EXPECT_EQ(text(latest[i].value(QStringLiteral("date"))), start.addDays(149 - i).toString(Qt::ISODate));
        EXPECT_EQ(text(latest[i].value(QStringLiteral("license_plate"))), QStringLiteral("А001АА77"));
    }

    const RecordList all = db->get_oil_changes(std::nullopt, 1000);
    // 150 changes of the busy vehicle and 2 of the retired one.
    EXPECT_EQ(all.size(), 152); // the orphan is left out
    EXPECT_TRUE(db->get_oil_changes(std::nullopt, -1).isEmpty()) << "a negative limit lists nothing";
    const QList<qint64> retired_ids = ids_of(db->get_oil_changes(retired));
    // Both have the same date, so they come in the order they were stored. Their ids follow the
    // 150 rows added before.
    EXPECT_EQ(retired_ids, (QList<qint64>{151, 152}));
    // The retired vehicle's changes are from 2019, before the first day of the busy one, so they
    // end the list.
    EXPECT_EQ(text(all.last().value(QStringLiteral("license_plate"))), QStringLiteral("В002ВВ77"));

    // Deleting the latest change makes the one before it the latest.
    db->delete_oil_change(latest[0].value(QStringLiteral("id")).toLongLong());
    // value(0) gives an empty record if the list is empty, so the comparison fails instead of
    // reading past the end.
    EXPECT_EQ(text(db->get_oil_changes(busy, 1).value(0).value(QStringLiteral("date"))),
              start.addDays(148).toString(Qt::ISODate));
}

TEST_F(ServiceStoreTest, DeletingTheLatestOilChangeMovesTheOilStatusToThePreviousOne)
{
    const qint64 truck = add_vehicle(QStringLiteral("А001АА77"));
    exec_sql(QStringLiteral("UPDATE vehicles SET current_mileage = 140000 WHERE id = ?"), {truck});
    db->add_oil_change(oil_change(truck, QStringLiteral("2024-01-10"), 100000));
    db->add_oil_change(oil_change(truck, QStringLiteral("2024-03-01"), 130000));
    const qint64 latest = last_id(QStringLiteral("oil_changes"));

    // Joins every upcoming event into one text, so an event that nobody expected fails the check
    // too. For oil the date field holds a status word instead of a date.
    const auto oil_status = [this] {
        QStringList texts;
        for (const UpcomingEvent &event : db->get_upcoming_events()) {
            texts.append(event.date + QStringLiteral(" | ") + event.extra_info.value_or(QStringLiteral("<null>")));
        }
        return texts.join(QStringLiteral("\n")).toStdString();
    };
    // The latest change was at 130000 and lasts 38000, so the next is due at 168000: 28000 km
    // beyond the current 140000.
    EXPECT_EQ(oil_status(), "В норме | До замены 28000 км");

    db->delete_oil_change(latest);
    // Now the change at 100000 counts. It was due at 138000, and the vehicle is 2000 km past that.
    EXPECT_EQ(oil_status(), "СРОЧНО | Пробег: 140000 км, план: 138000 км, перепробег: 2000 км");

    db->delete_oil_change(last_id(QStringLiteral("oil_changes")));
    EXPECT_EQ(oil_status(), "") << "no oil change left, no oil status";
}

TEST_F(ServiceStoreTest, EquipmentFiltersByStatusVehicleAndCategoryPrefix)
{
    const qint64 truck = add_vehicle(QStringLiteral("А001АА77"));
    const qint64 retired = add_vehicle(QStringLiteral("В002ВВ77"), false);
    const QStringList items = {
        QStringLiteral("Шина 315/70 R22.5"), // 1
        QStringLiteral("Шина-камера"),       // 2
        QStringLiteral("шина летняя"),       // 3
        QStringLiteral("Oil filter"),        // 4
        QStringLiteral("OIL pump"),          // 5
        QStringLiteral("Аптечка 100%"),      // 6
        QStringLiteral("Аптечка_малая"),     // 7
        QStringLiteral("Огнетушитель ОП-4"), // 8
    };
    for (int i = 0; i < items.size(); ++i) {
        // Statuses alternate: odd ids get 'Требуется' and even ids 'Куплено'. Priority is the same
        // for all, so it does not affect the order.
        Record values = equipment(items[i], 2, i % 2 == 0 ? QStringLiteral("Требуется") : QStringLiteral("Куплено"));
        if (i < 2) {
            values.insert(QStringLiteral("vehicle_id"), truck);
        } else if (i == 2) {
            values.insert(QStringLiteral("vehicle_id"), retired);
        }
        db->add_equipment(values);
    }
    // created_at is given to match the stamp of the other rows, so row 9 comes first only by its
    // id. The status is left to the column default.
    insert_orphan(QStringLiteral("INSERT INTO equipment (item_name, vehicle_id, priority, created_at) "
                                 "VALUES ('Огнетушитель ОП-8', 999, 2, '2024-03-15 12:00:00')")); // 9

    struct Case
    {
        const char *what;
        OptionalText status;
        OptionalId vehicle;
        OptionalText category;
        QList<qint64> ids;
    };
    // With equal priority and stamp, the higher id comes first. The category is matched as a LIKE
    // pattern with anything allowed after it: 'Аптечка_' finds row 6, where a space stands for the
    // underscore, as well as row 7, and '%ОП-' finds the text inside the name. SQLite's LIKE
    // ignores case only for ASCII letters, which is why 'oil' finds 'OIL pump' but 'Шина' does not
    // find 'шина летняя'.
    const QVector<Case> cases = {
        {"no filters", std::nullopt, std::nullopt, std::nullopt, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"'Все' and 'Все категории' are no filters",
         QStringLiteral("Все"),
         std::nullopt,
         QStringLiteral("Все категории"),
         {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {"status", QStringLiteral("Куплено"), std::nullopt, std::nullopt, {8, 6, 4, 2}},
        {"vehicle", std::nullopt, truck, std::nullopt, {2, 1}},
        {"retired vehicle", std::nullopt, retired, std::nullopt, {3}},
        {"prefix, Cyrillic case kept", std::nullopt, std::nullopt, QStringLiteral("Шина"), {2, 1}},
        {"lower-case Cyrillic", std::nullopt, std::nullopt, QStringLiteral("шина"), {3}},
        {"Latin letters fold case", std::nullopt, std::nullopt, QStringLiteral("oil"), {5, 4}},
        {"underscore is a wildcard", std::nullopt, std::nullopt, QStringLiteral("Аптечка_"), {7, 6}},
        {"percent is a wildcard", std::nullopt, std::nullopt, QStringLiteral("%ОП-"), {9, 8}},
        {"quotes are plain text", std::nullopt, std::nullopt, QStringLiteral("' OR 1=1 --"), {}},
        {"all three", QStringLiteral("Требуется"), truck, QStringLiteral("Шина"), {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids_of(db->get_equipment(c.status, c.vehicle, c.category)), c.ids);
    }

    QMap<qint64, QVariant> plates;
    for (const Record &row : db->get_equipment()) {
        plates.insert(row.value(QStringLiteral("id")).toLongLong(), row.value(QStringLiteral("license_plate")));
    }
    EXPECT_EQ(text(plates.value(1)), QStringLiteral("А001АА77"));
    EXPECT_EQ(text(plates.value(3)), QStringLiteral("В002ВВ77"));
    // contains() is checked first because value() of an absent id would be null as well. Row 4 has
    // no vehicle and row 9 a vanished one; both stay in the list with a null plate, unlike
    // maintenance and oil changes, where such an orphan is dropped.
    EXPECT_TRUE(plates.contains(4) && plates.value(4).isNull());
    EXPECT_TRUE(plates.contains(9) && plates.value(9).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM equipment")), QVariant(9LL));
}

TEST_F(ServiceStoreTest, EquipmentOrdersByPriorityThenNewestFirst)
{
    // The clock goes 14, 15, then 13 March, so creation time and id disagree on purpose-built
    // rows: row 5 has the highest id but the oldest stamp.
    Clock::pin(QDateTime(QDate(2024, 3, 14), QTime(9, 0, 0)));
    db->add_equipment(equipment(QStringLiteral("Старый высокий"), 1)); // 1
    db->add_equipment(equipment(QStringLiteral("Старый низкий"), 3));  // 2
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(9, 0, 0)));
    db->add_equipment(equipment(QStringLiteral("Новый средний"), 2)); // 3
    db->add_equipment(equipment(QStringLiteral("Новый низкий"), 3));  // 4
    Clock::pin(QDateTime(QDate(2024, 3, 13), QTime(9, 0, 0)));
    db->add_equipment(equipment(QStringLiteral("Древний низкий"), 3)); // 5

    // Priority 1 gives row 1 and priority 2 row 3. Within priority 3 the stamps decide: row 4 of
    // the 15th, row 2 of the 14th, row 5 of the 13th.
    EXPECT_EQ(ids_of(db->get_equipment()), (QList<qint64>{1, 3, 4, 2, 5}));
}

TEST_F(ServiceStoreTest, EquipmentUpdateWithoutVehicleKeepsIt)
{
    const qint64 truck = add_vehicle(QStringLiteral("А001АА77"));
    Record values = equipment(QStringLiteral("Огнетушитель ОП-4"));
    values.insert(QStringLiteral("vehicle_id"), truck);
    db->add_equipment(values);
    db->add_equipment(equipment(QStringLiteral("Знак аварийной остановки")));

    // The record has no vehicle_id key, and an absent key leaves the column alone. Only an
    // explicit null would ask for the vehicle to be cleared.
    db->update_equipment(1, equipment(QStringLiteral("Огнетушитель ОП-8"), 1, QStringLiteral("Куплено")));
    const OptionalRecord row = db->get_equipment_by_id(1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("vehicle_id")), QVariant(truck));
    EXPECT_EQ(text(row->value(QStringLiteral("item_name"))), QStringLiteral("Огнетушитель ОП-8"));
    EXPECT_EQ(row->value(QStringLiteral("priority")), QVariant(1LL));

    // Defaults of the table apply to columns the caller leaves out.
    const OptionalRecord bare = db->get_equipment_by_id(2);
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->value(QStringLiteral("vehicle_id")).isNull());
    // Only the name is given. The status and the priority checked below come from the table.
    db->add_equipment(Record{{QStringLiteral("item_name"), QStringLiteral("Аптечка")}});
    const OptionalRecord defaults = db->get_equipment_by_id(3);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(text(defaults->value(QStringLiteral("status"))), QStringLiteral("Требуется"));
    EXPECT_EQ(defaults->value(QStringLiteral("priority")), QVariant(3LL));
}

TEST_F(ServiceStoreTest, EquipmentCategoriesAreFirstWordsInCodePointOrder)
{
    // The first entry is there even with no equipment, and get_equipment takes it as no filter.
    EXPECT_EQ(db->get_equipment_categories(), QStringList{QStringLiteral("Все категории")});

    for (const QString &name :
         {QStringLiteral("Огнетушитель ОП-4"), QStringLiteral("Огнетушитель ОП-8"), QStringLiteral("Аптечка")}) {
        db->add_equipment(equipment(name));
    }
    EXPECT_EQ(db->get_equipment_categories(), (QStringList{QStringLiteral("Все категории"), QStringLiteral("Аптечка"),
                                                           QStringLiteral("Огнетушитель")}));

    // Leading spaces and tabs are skipped, a hyphen does not end a word, and blank names add no
    // category. 'Шина-камера' is thus an entry of its own, although filtering by 'Шина' finds it
    // too, as the filter goes by prefix.
    const QStringList more = {
        QStringLiteral("   Шина 315/70"),
        QStringLiteral("\tшина\tзимняя"),
        QStringLiteral("Шина-камера"),
        QStringLiteral("   "),
        QStringLiteral(""),
        QStringLiteral("Аптечка\u00a0большая"),             // a no-break space ends a word too
        QString::fromUtf8("\xef\xac\x80 ligature"),         // U+FB00
        QString::fromUtf8("\xf0\x9d\x94\xb8 doublestruck"), // U+1D538, after U+FB00 by code point
        QStringLiteral("zeta"),
        QStringLiteral("Zeta"),
    };
    for (const QString &name : more) {
        db->add_equipment(equipment(name));
    }
    // The names added earlier are still there, and 'Аптечка' appears once although two names start
    // with it. Latin comes before Cyrillic and capitals before small letters within each alphabet,
    // so 'шина' follows both capitalised entries.
    EXPECT_EQ(db->get_equipment_categories(),
              (QStringList{QStringLiteral("Все категории"), QStringLiteral("Zeta"), QStringLiteral("zeta"),
                           QStringLiteral("Аптечка"), QStringLiteral("Огнетушитель"), QStringLiteral("Шина"),
                           QStringLiteral("Шина-камера"), QStringLiteral("шина"), QString::fromUtf8("\xef\xac\x80"),
                           QString::fromUtf8("\xf0\x9d\x94\xb8")}));
}
