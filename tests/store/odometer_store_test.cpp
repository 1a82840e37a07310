/*
 * Checks that the store keeps odometer readings in step with the records that carry a mileage, and
 * checks the figures that rest on distance and fuel. The helpers add a vehicle, shape a fill-up
 * record and flatten the stored readings into short strings, so a test can compare the whole list
 * after a change. The tests write through the store and read back through it, with raw SQL for the
 * few states they plant by hand. The expected dates of vehicle readings are not passed in by the
 * tests, so they depend on the day the clock gives.
 */
#include "domain/fuel_economy.h"
#include "tests/support/store_fixture.h"

#include <QVariant>

namespace {

const QString diesel = QStringLiteral("Дизельное топливо");

class OdometerStoreTest : public StoreFixture
{
protected:
    // A mileage of 0, the default, leaves no reading, so a test that starts from it sees only the
    // readings of the records it adds later.
    qint64 add_vehicle(const QString &plate, qint64 mileage = 0)
    {
        return db->add_vehicle({{QStringLiteral("license_plate"), plate},
                                {QStringLiteral("brand"), QStringLiteral("KAMAZ")},
                                {QStringLiteral("model"), QStringLiteral("5490")},
                                {QStringLiteral("current_mileage"), mileage}});
    }

    // Builds the record without storing it, so the same shape serves add_fuel_expense(),
    // add_expense() and their different arguments. A null odometer means the fill-up has no
    // reading; the default amount of 5000 is what the cost per km below is worked out from.
    Record fill_up(qint64 vehicle, const QString &date, double litres, const QVariant &odometer = QVariant(),
                   double amount = 5000.0)
    {
        return {{QStringLiteral("date"), date},
                {QStringLiteral("category"), diesel},
                {QStringLiteral("vehicle_id"), vehicle},
                {QStringLiteral("amount"), amount},
                {QStringLiteral("description"), QString()},
                {QStringLiteral("litres"), litres},
                {QStringLiteral("odometer"), odometer}};
    }

    // "date km source" of each reading of the vehicle, in order.
    QStringList readings(qint64 vehicle)
    {
        QStringList list;
        for (const Record &row : db->get_odometer_readings(vehicle)) {
            list.append(QStringList{row.value(QStringLiteral("date")).toString(),
                                    row.value(QStringLiteral("km")).toString(),
                                    row.value(QStringLiteral("source")).toString()}
                            .join(QLatin1Char(' ')));
        }
        return list;
    }

    // The vehicle must exist, because the lookup result is dereferenced without a check.
    qint64 current_mileage(qint64 vehicle)
    {
        return db->get_vehicle_by_id(vehicle)->value(QStringLiteral("current_mileage")).toLongLong();
    }

    // Gives the id of the row added last, as long as ids grow and it is called before the next
    // insert into that table. The table name is joined into the SQL text, since a name cannot be
    // bound as a parameter, so pass a fixed literal.
    qint64 last_id(const QString &table) { return scalar(QStringLiteral("SELECT MAX(id) FROM ") + table).toLongLong(); }
};

TEST_F(OdometerStoreTest, EveryRecordWithAMileageLeavesAReadingThatFollowsIt)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"), 100000);
    // The vehicle was added without a date, so 2024-03-15 is the store's own current day.
    EXPECT_EQ(readings(vehicle), QStringList{QStringLiteral("2024-03-15 100000 vehicle")});

    // The same mileage saved again is no new reading; a new one is.
    ASSERT_TRUE(db->update_vehicle(vehicle, {{QStringLiteral("current_mileage"), 100000}}));
    // Of the two updates only this one adds a line: 100000 was already the latest value, 100500 is
    // not.
    ASSERT_TRUE(db->update_vehicle(vehicle, {{QStringLiteral("current_mileage"), 100500}}));

    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-03-16")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("mileage"), 101000},
                         {QStringLiteral("work_type"), QStringLiteral("ТО-1")}});
    const qint64 maintenance = last_id(QStringLiteral("maintenance"));
    // A wash with a null mileage is stored as maintenance but must add nothing to the list; the
    // next expectation has one maintenance line, that of 101000.
    db->add_maintenance({{QStringLiteral("date"), QStringLiteral("2024-03-16")},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("mileage"), QVariant()},
                         {QStringLiteral("work_type"), QStringLiteral("Мойка")}});
    db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-03-17")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("mileage"), 101500},
                        {QStringLiteral("next_change_km"), 38000}});
    const qint64 oil = last_id(QStringLiteral("oil_changes"));
    // The last argument, false, leaves the current mileage alone: the reading of 102000 is stored
    // while the vehicle stays at 100500.
    db->add_fuel_expense(fill_up(vehicle, QStringLiteral("2024-03-18"), 300.0, 102000), false);
    const qint64 fuel = last_id(QStringLiteral("expenses"));
    db->add_expense(fill_up(vehicle, QStringLiteral("2024-03-18"), 100.0)); // no odometer: no reading
    EXPECT_EQ(readings(vehicle),
              QStringList({QStringLiteral("2024-03-15 100000 vehicle"), QStringLiteral("2024-03-15 100500 vehicle"),
                           QStringLiteral("2024-03-16 101000 maintenance"),
                           QStringLiteral("2024-03-17 101500 oil_change"), QStringLiteral("2024-03-18 102000 fuel")}));
    // Only the vehicle dialog moves the current mileage unless the fill-up asks.
    EXPECT_EQ(current_mileage(vehicle), 100500);

    // Corrected, the reading is corrected; deleted, it goes.
    ASSERT_TRUE(db->update_maintenance(maintenance, {{QStringLiteral("mileage"), 101100}}));
    // Only the date is passed, so the reading must move to the 19th and keep the 102000 km it
    // already had.
    ASSERT_TRUE(db->update_fuel_expense(fuel, {{QStringLiteral("date"), QStringLiteral("2024-03-19")}}, false));
    db->delete_oil_change(oil);
    EXPECT_EQ(readings(vehicle),
              QStringList({QStringLiteral("2024-03-15 100000 vehicle"), QStringLiteral("2024-03-15 100500 vehicle"),
                           QStringLiteral("2024-03-16 101100 maintenance"), QStringLiteral("2024-03-19 102000 fuel")}));
    // Once the records are deleted, the two vehicle readings remain, as they belong to the vehicle
    // and not to any of those records.
    db->delete_expense(fuel);
    db->delete_maintenance(maintenance);
    EXPECT_EQ(readings(vehicle),
              QStringList({QStringLiteral("2024-03-15 100000 vehicle"), QStringLiteral("2024-03-15 100500 vehicle")}));
}

TEST_F(OdometerStoreTest, AnImportLeavesTheReadingsOfItsMileagesAndItsUndoTakesThemBack)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"));
    // Two rows, one with a mileage and one with a null in its place, so the number of imported
    // records (2) differs from the number of readings (1).
    ImportBatch batch{QStringLiteral("maintenance"),
                      QStringLiteral("service.csv"),
                      {{{QStringLiteral("date"), QStringLiteral("2024-02-01")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("mileage"), 120000},
                        {QStringLiteral("work_type"), QStringLiteral("ТО-1")}},
                       {{QStringLiteral("date"), QStringLiteral("2024-02-02")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("mileage"), QVariant()},
                        {QStringLiteral("work_type"), QStringLiteral("Мойка")}}},
                      {}};
    ASSERT_EQ(db->import_records(batch), std::optional<int>(2));
    EXPECT_EQ(readings(vehicle), QStringList{QStringLiteral("2024-02-01 120000 maintenance")});
    // The undo counts records, not readings, hence 2 although one reading disappears.
    EXPECT_EQ(db->undo_last_import(), 2);
    EXPECT_TRUE(readings(vehicle).isEmpty());
}

TEST_F(OdometerStoreTest, AFillUpUpdatesTheCurrentMileageWhenAsked)
{
    const qint64 vehicle = add_vehicle(QStringLiteral("А123ВС77"), 100000);
    // With true the odometer of the fill-up also becomes the current mileage: 100000 turns into
    // 101200.
    db->add_fuel_expense(fill_up(vehicle, QStringLiteral("2024-03-15"), 300.0, 101200), true);
    EXPECT_EQ(current_mileage(vehicle), 101200);
    const qint64 fuel = last_id(QStringLiteral("expenses"));
    // Correcting the odometer with the flag set moves the current mileage again, to 101300, and
    // does not leave it at the value first entered.
    ASSERT_TRUE(db->update_fuel_expense(fuel, {{QStringLiteral("odometer"), 101300}}, true));
    EXPECT_EQ(current_mileage(vehicle), 101300);
    // The oil status reads the current mileage: it follows.
    db->add_oil_change({{QStringLiteral("date"), QStringLiteral("2024-01-10")},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("mileage"), 70000},
                        {QStringLiteral("next_change_km"), 30000}});
    // The change was made at 70000 km with 30000 km to go, so it falls due at 100000; the vehicle
    // stands at 101300 and is 1300 km past that.
    const QVector<UpcomingEvent> events = db->get_upcoming_events(7);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.constLast().oil_status, OilStatus::overdue);
}

// Three vehicles, one per outcome: full data, a distance with one fuel expense lacking litres, and
// litres with no distance. Figures that cannot be worked out must be empty, not zero.
TEST_F(OdometerStoreTest, ProfitabilityCarriesKmLitresAndTheFuelWithoutLitres)
{
    const qint64 counted = add_vehicle(QStringLiteral("А123ВС77"));
    const qint64 partial = add_vehicle(QStringLiteral("В456ОР77"));
    const qint64 unread = add_vehicle(QStringLiteral("Е789КХ77"));
    // Only the first element names std::pair; the others are plain braces that take their type
    // from it. The three odometer values span 103000 - 100000 = 3000 km.
    for (const auto &[date, km] : {std::pair{"2024-02-01", 100000}, {"2024-02-15", 101500}, {"2024-02-29", 103000}}) {
        db->add_fuel_expense(fill_up(counted, QLatin1String(date), 450.0, km), false);
        db->add_fuel_expense(fill_up(partial, QLatin1String(date), 450.0, km), false);
    }
    db->add_expense(fill_up(partial, QStringLiteral("2024-02-20"), 0.0));
    // The update picks its row by date alone, so it must run before the next expense is added on
    // the same day. In the other order that expense would lose its 200 litres too.
    exec_sql(QStringLiteral("UPDATE expenses SET litres = NULL WHERE date = '2024-02-20'"));
    db->add_expense(fill_up(unread, QStringLiteral("2024-02-20"), 200.0));
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-02-10")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 90000.0},
                    {QStringLiteral("vehicle_id"), counted}});

    const ProfitabilityReport report =
        db->get_vehicle_profitability(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // A vehicle with expenses but no income is still listed. The indexes below follow the order in
    // which the vehicles were added, which is also the order of their plates.
    ASSERT_EQ(report.vehicles.size(), 3);
    const VehicleProfit &first = report.vehicles.at(0);
    EXPECT_EQ(first.km, std::optional<qint64>(3000));
    // Three fill-ups of 450 litres make 1350; over 3000 km that is 45 litres per 100 km.
    EXPECT_DOUBLE_EQ(first.litres, 1350.0);
    EXPECT_EQ(first.litres_per_100km(), std::optional<double>(45.0));
    // Income is 90000 / 3000 = 30 per km, expenses are 3 * 5000 / 3000 = 5, and the profit is the
    // difference, 25.
    EXPECT_EQ(first.income_per_km(), std::optional<double>(30.0));
    EXPECT_EQ(first.expenses_per_km(), std::optional<double>(5.0));
    EXPECT_EQ(first.profit_per_km(), std::optional<double>(25.0));
    const VehicleProfit &second = report.vehicles.at(1);
    EXPECT_EQ(second.km, std::optional<qint64>(3000));
    EXPECT_EQ(second.fuel_without_litres, 1);
    // The distance is known, but one fuel expense has no litres, so a rate from the other 1350
    // would come out too low and none is given.
    EXPECT_EQ(second.litres_per_100km(), std::nullopt);
    const VehicleProfit &third = report.vehicles.at(2);
    // No fill-up of this vehicle had an odometer value, so there is no distance to divide by,
    // though its litres are still summed.
    EXPECT_EQ(third.km, std::nullopt);
    EXPECT_DOUBLE_EQ(third.litres, 200.0);
    EXPECT_EQ(third.litres_per_100km(), std::nullopt);
    EXPECT_EQ(third.expenses_per_km(), std::nullopt);
}

// A fill-up every 10 days, 1000 km apart, for a year up to the pinned day;
// those of the last 30 days take `recent_litres`, only `recent_fills` of them.
TEST_F(OdometerStoreTest, FuelThatDoesNotAddUpIsFoundWithAPinnedClock)
{
    // The loop below ends exactly on this day: 2025-06-25 plus 37 steps of 10 days is 2026-06-30.
    Clock::pin(QDateTime(QDate(2026, 6, 30), QTime(9, 0)));
    struct Planted
    {
        const char *plate;
        double recent_litres;
        int recent_fills;
        bool listed;
    };
    const Planted planted[] = {
        {"А111АА77", 310.0, 3, false}, // normal
        {"В222ВВ77", 372.0, 3, true},  // 20 % more
        {"С333СС77", 372.0, 2, false}, // too few fill-ups
    };
    for (const Planted &vehicle : planted) {
        const qint64 id = add_vehicle(QString::fromUtf8(vehicle.plate));
        int recent = 0;
        qint64 km = 200000;
        for (QDate date(2025, 6, 25); date <= QDate(2026, 6, 30); date = date.addDays(10), km += 1000) {
            // With steps of 10 days the recent fill-ups fall on June 10, 20 and 30; the one before
            // them is on May 31 and still counts as the past.
            const bool is_recent = date >= QDate(2026, 6, 1);
            // The counter grows only for recent dates, because && stops at the first false. For
            // the third vehicle June 30 is number 3 > 2 and gets no fill-up.
            if (is_recent && ++recent > vehicle.recent_fills) {
                // The skipped fill-up still leaves a plain reading, so this vehicle covers the
                // same distance as the others and differs only in how many fill-ups it has.
                exec_sql(QStringLiteral("INSERT INTO odometer_readings (vehicle_id, date, km, source) "
                                        "VALUES (?, ?, ?, 'vehicle')"),
                         {id, date.toString(Qt::ISODate), km});
                continue;
            }
            db->add_fuel_expense(fill_up(id, date.toString(Qt::ISODate), is_recent ? vehicle.recent_litres : 310.0, km),
                                 false);
        }
    }
    const QVector<FuelAnomaly> found = db->get_fuel_anomalies();
    // The second vehicle burns 372 litres per 1000 km, or 37.2 per 100, against its usual 31.0.
    // The third burns as much per fill-up but has two recent ones, which is not enough to report.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().license_plate, QStringLiteral("В222ВВ77"));
    // The message shows one decimal with a comma, so 31 must appear as 31,0.
    EXPECT_EQ(fuel_economy::anomaly_line(found.first().license_plate, found.first().figure),
              QStringLiteral("⛽ Расход топлива выше обычного: В222ВВ77 — 37,2 л/100 км (обычно 31,0)"));

    // Thirty days on, the rise is part of the past: nothing to tell.
    Clock::pin(QDateTime(QDate(2026, 8, 10), QTime(9, 0)));
    // The last fill-up is now 41 days old, so the recent period holds none to compare.
    EXPECT_TRUE(db->get_fuel_anomalies().isEmpty());
}

} // namespace
