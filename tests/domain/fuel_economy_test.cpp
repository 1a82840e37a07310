/*
 * Checks the fuel figures worked out from a vehicle's odometer readings and fill-ups, with fixed
 * dates so that no result depends on the day of the run. The distance over a period is tested
 * first, then the consumption and the amount per km that divide by a distance, then the comparison
 * of recent consumption with the usual one. That comparison runs on a planted year of data whose
 * litres and km give round figures. An empty optional means that no figure can be given, which is
 * kept apart from a figure of 0.
 */
#include "domain/fuel_economy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

QDate day(const char *text)
{
    return QDate::fromString(QLatin1String(text), Qt::ISODate);
}

// A bound without a reading of its own is interpolated between its neighbours. With 100000 on 19
// February and 102000 on 11 March the vehicle makes 100 km a day, so 1 March counts as 101000 and
// the period gets 1000 km. Nothing is extrapolated past the last reading or before the first.
TEST(FuelEconomyTest, KmDrivenFromTheReadingsAroundThePeriod)
{
    struct Case
    {
        const char *name;
        QVector<OdometerPoint> readings;
        // No value means too few readings to tell; 0 is a real answer, as in the last case, where
        // the only step is a fall.
        std::optional<qint64> km;
        int lower_readings;
    };
    const Case cases[] = {
        {"readings on both bounds",
         {{day("2026-03-15"), 101000}, {day("2026-03-01"), 100000}, {day("2026-03-31"), 103000}},
         3000,
         0},
        // 50 days from 100 000 to 104 000: the period takes days 10 to 40.
        {"none inside the period", {{day("2026-02-19"), 100000}, {day("2026-04-10"), 104000}}, 2400, 0},
        {"one reading only", {{day("2026-03-10"), 100000}}, std::nullopt, 0},
        {"no readings", {}, std::nullopt, 0},
        {"readings before the period only", {{day("2026-02-01"), 90000}, {day("2026-02-20"), 95000}}, std::nullopt, 0},
        {"before and inside, none after", {{day("2026-02-19"), 100000}, {day("2026-03-11"), 102000}}, 1000, 0},
        {"inside and after, none before", {{day("2026-03-11"), 100000}, {day("2026-04-10"), 103000}}, 2000, 0},
        // The odometer replaced: the fall counts 0, the km on the new one count.
        {"a lower reading",
         {{day("2026-03-01"), 100000},
          {day("2026-03-10"), 101000},
          {day("2026-03-20"), 500},
          {day("2026-03-31"), 1500}},
         2000,
         1},
        {"a lower reading last", {{day("2026-03-01"), 100000}, {day("2026-03-31"), 10000}}, 0, 1},
    };
    for (const Case &c : cases) {
        const DistanceFigure figure = fuel_economy::km_driven(c.readings, day("2026-03-01"), day("2026-03-31"));
        EXPECT_EQ(figure.km, c.km) << c.name;
        EXPECT_EQ(figure.lower_readings, c.lower_readings) << c.name;
    }
}

// 310 litres over 1000 km are 31.0 per 100 km. A distance of 0 gives no figure, as there is
// nothing to divide by.
TEST(FuelEconomyTest, ConsumptionAndPerKmNeedKmAndEveryLitre)
{
    struct Case
    {
        const char *name;
        double litres;
        std::optional<qint64> km;
        // False means that the litres are only a part of what was filled, so a figure from them
        // would come out too low.
        bool every_fill_has_litres;
        std::optional<double> per_100;
    };
    const Case cases[] = {
        {"litres and km", 310.0, 1000, true, 31.0},
        {"fill-ups without litres", 310.0, 1000, false, std::nullopt},
        {"fuel but no readings", 310.0, std::nullopt, true, std::nullopt},
        {"no km driven", 310.0, 0, true, std::nullopt},
        {"no litres", 0.0, 1000, true, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fuel_economy::litres_per_100km(c.litres, c.km, c.every_fill_has_litres), c.per_100) << c.name;
    }
    EXPECT_EQ(fuel_economy::per_km(50000.0, 2000), 25.0);
    EXPECT_EQ(fuel_economy::per_km(-5000.0, 2000), -2.5);
    EXPECT_EQ(fuel_economy::per_km(50000.0, std::nullopt), std::nullopt);
}

// A fill-up every 10 days, 1000 km apart, a year back from 2026-06-30; the
// fill-ups of the last 30 days take `recent_litres` each.
struct PlantedVehicle
{
    QVector<OdometerPoint> readings;
    QVector<FuelFill> fills;
};

// Dates run from 2025-06-25 in steps of 10 days and end exactly on 2026-06-30. Three of them are
// recent: 10, 20 and 30 June; 31 May falls one day short.
PlantedVehicle planted(double usual_litres, double recent_litres, int recent_fills_kept)
{
    PlantedVehicle vehicle;
    const QDate today = day("2026-06-30");
    const QDate recent_from = day("2026-06-01");
    int recent_seen = 0;
    qint64 km = 200000;
    for (QDate date = day("2025-06-25"); date <= today; date = date.addDays(10), km += 1000) {
        vehicle.readings.append({date, km});
        const bool recent = date >= recent_from;
        // Only the fill-up is dropped; its reading is already stored. With 2 kept, the fill-up of
        // 30 June goes. The loop head advances both date and km, so skipping here doesn't shift
        // later entries.
        if (recent && ++recent_seen > recent_fills_kept) {
            continue;
        }
        vehicle.fills.append({date, recent ? recent_litres : usual_litres});
    }
    return vehicle;
}

// At 1000 km between fill-ups, 341 litres are 34.1 per 100 km and stay unlisted, while 372 are
// 37.2 and are listed against the usual 31.0. Two recent fill-ups are too few, however high they
// are.
TEST(FuelEconomyTest, ConsumptionAboveTheUsualMedianIsListed)
{
    struct Case
    {
        const char *name;
        PlantedVehicle vehicle;
        bool listed;
    };
    const Case cases[] = {
        {"normal", planted(310.0, 310.0, 3), false},
        {"10 % more", planted(310.0, 341.0, 3), false},
        {"20 % more", planted(310.0, 372.0, 3), true},
        {"20 % more, two fill-ups only", planted(310.0, 372.0, 2), false},
    };
    for (const Case &c : cases) {
        const auto figure = fuel_economy::fuel_anomaly(c.vehicle.readings, c.vehicle.fills, day("2026-06-30"));
        ASSERT_EQ(figure.has_value(), c.listed) << c.name;
        if (figure) {
            // Holds for the 372-litre case alone; another listed case with other litres would need
            // expected figures of its own.
            EXPECT_NEAR(figure->recent, 37.2, 1e-9) << c.name;
            EXPECT_NEAR(figure->usual, 31.0, 1e-9) << c.name;
        }
    }
    // The km since the fill-up before come from the readings, wherever they were taken.
    PlantedVehicle sparse = planted(310.0, 372.0, 3);
    QVector<OdometerPoint> every_other;
    for (int at = 0; at < sparse.readings.size(); at += 2) {
        every_other.append(sparse.readings.at(at));
    }
    // The loop takes even positions and the last of the 38 readings is at 37, so this adds no
    // duplicate. Without it the readings would end on 20 June, before the last fill-up.
    every_other.append(sparse.readings.constLast());
    EXPECT_TRUE(fuel_economy::fuel_anomaly(every_other, sparse.fills, day("2026-06-30")).has_value());
}

TEST(FuelEconomyTest, AnomalyLine)
{
    // 38.25 is exact in binary, so this also fixes how a tie is printed: 38,2 and not 38,3.
    EXPECT_EQ(fuel_economy::anomaly_line(QStringLiteral("А123ВС77"), {38.25, 31.0}),
              QStringLiteral("⛽ Расход топлива выше обычного: А123ВС77 — 38,2 л/100 км (обычно 31,0)"));
}

} // namespace

namespace {

TEST(FuelEconomyTest, IsoDatesReadWithoutQString)
{
    // An invalid QDate equals another invalid one, so refused texts can sit in the same table as
    // dates.
    const std::pair<const char *, QDate> cases[] = {
        {"2024-03-01", QDate(2024, 3, 1)}, {"2024-12-31", QDate(2024, 12, 31)}, {"2024-3-01", QDate()},
        {"2024-02-30", QDate()},           {"2024-03-01 12:00", QDate()},       {"", QDate()},
    };
    for (const auto &[text, date] : cases) {
        EXPECT_EQ(fuel_economy::iso_date(text), date) << text;
    }
}

} // namespace
