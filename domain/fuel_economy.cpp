/*
 * Turns odometer readings into a running total of kilometres that never falls, and reads that
 * total off at given dates. km_driven subtracts the totals at the two ends of a period;
 * fuel_anomaly subtracts those at neighbouring fill-up days and sets the litres against them. Both
 * sort their own copy of the readings first, because the date lookup is a binary search and its
 * indexes must fit the distance vector. No state is kept between calls.
 */
#include "domain/fuel_economy.h"

#include "domain/formatters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace fuel_economy {

namespace {

// The distance driven up to each reading: every rise counts, a fall counts 0.
QVector<double> distances_of(const QVector<OdometerPoint> &sorted)
{
    // Same indexes as `sorted`. Readings of 100, 150, 20 and 80 km give 0, 50, 50 and 110: after a
    // fall, counting goes on from the lower reading.
    QVector<double> distance(sorted.size(), 0.0);
    for (int at = 1; at < sorted.size(); ++at) {
        distance[at] = distance[at - 1] + static_cast<double>(std::max<qint64>(0, sorted[at].km - sorted[at - 1].km));
    }
    return distance;
}

// A point on the running total and the readings it rests on: the same index twice for an actual
// reading, two neighbours for an interpolated day. km_driven uses the indexes to tell whether two
// positions share a single reading.
struct Position
{
    double distance = 0.0;
    int first_used = 0;
    int last_used = 0;
};

double between(const QVector<OdometerPoint> &sorted, const QVector<double> &distance, int before, int after,
               const QDate &date)
{
    // Never zero: position_on calls this only when `date` lies strictly between the two days. With
    // totals of 0 and 500 km ten days apart, the fourth day gives 200.
    const auto span = static_cast<double>(sorted[before].date.daysTo(sorted[after].date));
    const double part = static_cast<double>(sorted[before].date.daysTo(date)) / span;
    return distance[before] + (distance[after] - distance[before]) * part;
}

// Where the vehicle stood on `date`: a reading of that day (the first of the
// day or the last), or the share of the days between the readings around it.
std::optional<Position> position_on(const QVector<OdometerPoint> &sorted, const QVector<double> &distance,
                                    const QDate &date, bool first_of_day)
{
    const auto earlier = [](const OdometerPoint &point, const QDate &day) {
        return point.date < day;
    };
    const auto later = [](const QDate &day, const OdometerPoint &point) {
        return day < point.date;
    };
    // With readings on days 1, 5, 5 and 9, day 5 gives 1 here and 3 for `after`, so index 1 or 2
    // is taken. Day 7 gives 3 for both, which means no reading that day, and the neighbours are 2
    // and 3.
    const int first_that_day =
        static_cast<int>(std::lower_bound(sorted.cbegin(), sorted.cend(), date, earlier) - sorted.cbegin());
    const int after = static_cast<int>(std::upper_bound(sorted.cbegin(), sorted.cend(), date, later) - sorted.cbegin());
    if (first_that_day < after) {
        const int at = first_of_day ? first_that_day : after - 1;
        return Position{distance[at], at, at};
    }
    const int before = first_that_day - 1;
    if (before < 0 || after >= sorted.size()) {
        return std::nullopt;
    }
    return Position{between(sorted, distance, before, after, date), before, after};
}

// Sorts its own copy. `values` must not be empty; fuel_anomaly makes sure of that with its minimum
// number of fill-ups.
double median_of(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

void sort_readings(QVector<OdometerPoint> &readings)
{
    // Stable, because the order within one day decides what counts as a rise and what as a fall.
    std::stable_sort(readings.begin(), readings.end(),
                     [](const OdometerPoint &a, const OdometerPoint &b) { return a.date < b.date; });
}

QVector<int> lower_reading_positions(const QVector<OdometerPoint> &sorted_readings)
{
    QVector<int> positions;
    for (int at = 1; at < sorted_readings.size(); ++at) {
        // Compared with the direct neighbour, not with the highest so far: 500, 300, 400 gives
        // only position 1.
        if (sorted_readings[at].km < sorted_readings[at - 1].km) {
            positions.append(at);
        }
    }
    return positions;
}

DistanceFigure km_driven(QVector<OdometerPoint> readings, const QDate &start, const QDate &end)
{
    DistanceFigure figure;
    sort_readings(readings);
    if (readings.isEmpty() || (start.isValid() && end.isValid() && start > end)) {
        return figure;
    }
    const auto within = [&](const QDate &day) {
        return (!start.isValid() || day >= start) && (!end.isValid() || day <= end);
    };
    // Counted before the distance is worked out, so falls are reported even when `km` stays empty.
    for (int at : lower_reading_positions(readings)) {
        if (within(readings[at].date)) {
            ++figure.lower_readings;
        }
    }
    const QVector<double> distance = distances_of(readings);

    std::optional<Position> from;
    if (!start.isValid()) {
        from = Position{0.0, 0, 0};
    } else {
        // The first reading of the start day and the last one of the end day: a period of a single
        // day still counts the km between its own readings.
        from = position_on(readings, distance, start, true);
        if (!from) {
            // Nothing before the start: the first reading inside the period.
            const auto first = std::find_if(readings.cbegin(), readings.cend(),
                                            [&start](const OdometerPoint &point) { return point.date >= start; });
            const int at = static_cast<int>(first - readings.cbegin());
            if (first != readings.cend() && within(first->date)) {
                from = Position{distance[at], at, at};
            }
        }
    }
    std::optional<Position> to;
    const int last = readings.size() - 1;
    if (!end.isValid()) {
        to = Position{distance[last], last, last};
    } else {
        to = position_on(readings, distance, end, false);
        // position_on also finds nothing when the end lies before the first reading; the date test
        // keeps a reading after the period from being used then.
        if (!to && readings[last].date < end && within(readings[last].date)) {
            // Nothing after the end: the last reading inside the period.
            to = Position{distance[last], last, last};
        }
    }
    if (!from || !to) {
        return figure;
    }
    // Two ends on the same reading would give 0 km, which is not known, so `km` stays empty. Two
    // interpolated ends between readings 0 and 1 pass, as 1 is greater than 0.
    if (std::max(from->last_used, to->last_used) <= std::min(from->first_used, to->first_used)) {
        return figure; // one reading only
    }
    figure.km = std::llround(std::max(0.0, to->distance - from->distance));
    return figure;
}

std::optional<double> litres_per_100km(double litres, const std::optional<qint64> &km, bool every_fill_has_litres)
{
    // Written as !(litres > 0.0) so that NaN is turned away as well. 76 litres over 200 km give
    // 38.
    if (!km || *km <= 0 || !(litres > 0.0) || !every_fill_has_litres) {
        return std::nullopt;
    }
    return litres / static_cast<double>(*km) * 100.0;
}

std::optional<double> per_km(double amount, const std::optional<qint64> &km)
{
    // Only the distance is tested; a zero or negative amount is divided as it stands.
    if (!km || *km <= 0) {
        return std::nullopt;
    }
    return amount / static_cast<double>(*km);
}

std::optional<FuelAnomalyFigure> fuel_anomaly(QVector<OdometerPoint> readings, QVector<FuelFill> fills,
                                              const QDate &today)
{
    sort_readings(readings);
    if (readings.size() < 2 || fills.size() < 2) {
        return std::nullopt;
    }
    const QVector<double> distance = distances_of(readings);
    // Fill-ups of one day are one fill-up.
    std::stable_sort(fills.begin(), fills.end(), [](const FuelFill &a, const FuelFill &b) { return a.date < b.date; });
    QVector<FuelFill> days;
    for (const FuelFill &fill : fills) {
        if (!days.isEmpty() && days.constLast().date == fill.date) {
            days.last().litres += fill.litres;
        } else {
            days.append(fill);
        }
    }

    // Today counts as one of the days, hence the + 1: on the 30th of a month the window opens on
    // the 1st. The usual window ends the day before.
    const QDate recent_from = today.addDays(-anomaly_recent_days + 1);
    const QDate usual_from = recent_from.addMonths(-anomaly_usual_months);
    double recent_litres = 0.0;
    double recent_km = 0.0;
    int recent_fills = 0;
    QVector<double> usual;
    std::optional<Position> previous = position_on(readings, distance, days.constFirst().date, false);
    for (int at = 1; at < days.size(); ++at) {
        const FuelFill &fill = days.at(at);
        const std::optional<Position> here = position_on(readings, distance, fill.date, false);
        const std::optional<Position> before = previous;
        // Moved on before any fill-up is skipped, so one outside the windows still marks where the
        // next stretch begins. A day without a position leaves the following fill-up without a
        // consumption too.
        previous = here;
        if (!here || !before || fill.date > today || fill.date < usual_from) {
            continue;
        }
        // The litres of a fill-up were burnt since the fill-up before.
        const double km = here->distance - before->distance;
        if (!(km > 0.0) || !(fill.litres > 0.0)) {
            continue;
        }
        if (fill.date >= recent_from) {
            recent_litres += fill.litres;
            recent_km += km;
            ++recent_fills;
        } else {
            usual.append(fill.litres / km * 100.0);
        }
    }
    if (recent_fills < anomaly_min_fills || usual.size() < anomaly_min_fills) {
        return std::nullopt;
    }
    FuelAnomalyFigure figure;
    // Total litres over total km, so long stretches weigh more: 30 l over 100 km and 60 l over 300
    // km give 22.5, not the 25 of a plain average.
    figure.recent = recent_litres / recent_km * 100.0;
    figure.usual = median_of(usual);
    // With a usual figure of 30 the limit is 34.5: 35 is listed, 34 is not.
    if (!(figure.recent > figure.usual * (1.0 + anomaly_excess))) {
        return std::nullopt;
    }
    return figure;
}

QDate iso_date(const char *text)
{
    std::array<int, 3> parts = {0, 0, 0};
    const std::array<int, 3> widths = {4, 2, 2};
    int at = 0;
    for (int part = 0; part < 3; ++part) {
        if (part > 0) {
            // The closing zero of a short text is neither a dash nor a digit, so reading stops
            // there. `text` must not be null.
            if (text[at] != '-') {
                return {};
            }
            ++at;
        }
        for (int digit = 0; digit < widths[part]; ++digit, ++at) {
            if (text[at] < '0' || text[at] > '9') {
                return {};
            }
            parts[part] = parts[part] * 10 + (text[at] - '0');
        }
    }
    // Anything after the day, such as a time, makes the date invalid; so does a day the calendar
    // lacks, through QDate itself.
    return text[at] == '\0' ? QDate(parts[0], parts[1], parts[2]) : QDate();
}

QString consumption_text(double litres_per_100km)
{
    return format_fixed(litres_per_100km, 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString anomaly_line(const QString &plate, const FuelAnomalyFigure &figure)
{
    // One arg() call with three texts replaces the markers in a single pass, so a "%2" inside the
    // plate would stay as typed.
    return QStringLiteral("⛽ Расход топлива выше обычного: %1 — %2 л/100 км (обычно %3)")
        .arg(plate, consumption_text(figure.recent), consumption_text(figure.usual));
}

} // namespace fuel_economy
