#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

// What a kilometre costs and how much a vehicle burns: distances from the
// odometer readings, consumption per 100 km, and a consumption that rises
// above the vehicle's own usual figure. Pure functions over the readings and
// the fill-ups of one vehicle.

struct OdometerPoint
{
    QDate date;
    qint64 km = 0;
};

struct FuelFill
{
    QDate date;
    double litres = 0.0;
};

struct DistanceFigure
{
    // Km driven; nothing when the readings do not allow it (fewer than two
    // readings, or none on one side of the period).
    std::optional<qint64> km;
    // Readings within the period lower than the one before: a replaced
    // odometer or a typing error. Such a fall counts as 0 km.
    int lower_readings = 0;
};

struct FuelAnomalyFigure
{
    // Litres per 100 km over the last 30 days, and the median of the fill-ups
    // of the 12 months before.
    double recent = 0.0;
    double usual = 0.0;
};

namespace fuel_economy {

// The share above the usual figure from which a consumption is listed.
constexpr double anomaly_excess = 0.15;
// Fill-ups with a consumption each window needs.
constexpr int anomaly_min_fills = 3;
constexpr int anomaly_recent_days = 30;
constexpr int anomaly_usual_months = 12;

// `readings` in any order. An invalid bound leaves that side open. A bound
// between two readings takes the distance in proportion to the days; a
// bound beyond the last (or before the first) reading takes the nearest
// reading inside the period.
DistanceFigure km_driven(QVector<OdometerPoint> readings, const QDate &start, const QDate &end);

// The positions (in date order, as sorted by km_driven) of the readings
// lower than the reading before them.
QVector<int> lower_reading_positions(const QVector<OdometerPoint> &sorted_readings);

// Sorts by date; readings of one day keep their order.
void sort_readings(QVector<OdometerPoint> &readings);

// Litres per 100 km; nothing without km, without litres, or when some fuel
// of the period was entered without litres.
std::optional<double> litres_per_100km(double litres, const std::optional<qint64> &km, bool every_fill_has_litres);

// An amount per km driven; nothing without km.
std::optional<double> per_km(double amount, const std::optional<qint64> &km);

// The last 30 days (today included) against the median of the fill-ups of
// the 12 months before; each fill-up's consumption is its litres over the km
// since the fill-up before. Listed when more than 15 % above, with at least
// three fill-ups in each window.
std::optional<FuelAnomalyFigure> fuel_anomaly(QVector<OdometerPoint> readings, QVector<FuelFill> fills,
                                              const QDate &today);

// A "YYYY-MM-DD" text as a date without a round through QString; an
// invalid date for anything else.
QDate iso_date(const char *text);

// "38,2": one decimal, a comma.
QString consumption_text(double litres_per_100km);
// "⛽ Расход топлива выше обычного: А123ВС77 — 38,2 л/100 км (обычно 31,0)"
QString anomaly_line(const QString &plate, const FuelAnomalyFigure &figure);

} // namespace fuel_economy
