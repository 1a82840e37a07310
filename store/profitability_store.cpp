// Profit per vehicle and month by month. Each table is read once over both
// periods, the report's and the chart's; each row adds to what it falls in.

#include "domain/fixed_texts.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "store/reading_window.h"
#include "store/sql.h"
#include "store/where_clause.h"

#include <QDate>
#include <QHash>
#include <QMap>

#include <cstring>
#include <string>

namespace {

QString month_of(const QDate &date)
{
    // 2024-03-15 becomes 2024-03.
    return date.toString(Qt::ISODate).left(7);
}

// Inclusive date bounds, an empty one open, compared as SQLite compares
// text (byte by byte).
class DateBounds
{
public:
    DateBounds(const QString &start, const QString &end) : start_(start.toStdString()), end_(end.toStdString()) {}

    bool contains(const char *date) const
    {
        // The emptiness tests are needed: against an empty end, strcmp would be positive for every
        // non-empty date and reject it.
        return (start_.empty() || std::strcmp(date, start_.c_str()) >= 0) &&
               (end_.empty() || std::strcmp(date, end_.c_str()) <= 0);
    }

private:
    std::string start_;
    std::string end_;
};

// Months since year 0 of a "YYYY-MM…" text; -1 for anything else.
int month_number(const char *date)
{
    const auto digit = [date](int at) {
        return date[at] >= '0' && date[at] <= '9' ? date[at] - '0' : -1;
    };
    for (int at : {0, 1, 2, 3, 5, 6}) {
        if (digit(at) < 0) {
            return -1;
        }
    }
    if (date[4] != '-') {
        return -1;
    }
    const int year = digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3);
    const int month = digit(5) * 10 + digit(6);
    // 2024-03 gives 2024 * 12 + 2 = 24290. Consecutive months differ by one across a year's end
    // too: 2023-12 is 24287 and 2024-01 is 24288.
    return month >= 1 && month <= 12 ? year * 12 + month - 1 : -1;
}

// The earlier (`earliest`) or later of two bounds; an empty one is open and wins.
QString outer_bound(const QString &a, const QString &b, bool earliest)
{
    if (a.isEmpty() || b.isEmpty()) {
        return {};
    }
    // For 2024-01-01 and 2024-03-01, a < b is true, so `earliest` true returns the first and false
    // the second.
    return (a < b) == earliest ? a : b;
}

} // namespace

ProfitabilityReport DatabaseManager::get_vehicle_profitability(const QString &start_date, const QString &end_date) const
{
    // Empty chart dates do not parse, which turns the chart off and leaves the scans on the
    // report's range alone.
    return get_profitability(start_date, end_date, QString(), QString()).report;
}

MonthlyProfitability DatabaseManager::get_monthly_profitability(const QString &start_date,
                                                                const QString &end_date) const
{
    const QDate first = QDate::fromString(start_date, Qt::ISODate);
    const QDate last = QDate::fromString(end_date, Qt::ISODate);
    // An unreadable or reversed period returns no months at all, before the database is touched.
    if (!first.isValid() || !last.isValid() || first > last) {
        return {};
    }
    // The period serves as both report and chart, so the two date tests agree on every row; the
    // report is worked out as well and dropped.
    return get_profitability(start_date, end_date, start_date, end_date).monthly;
}

ProfitabilityFigures DatabaseManager::get_profitability(const QString &start_date, const QString &end_date,
                                                        const QString &chart_start, const QString &chart_end) const
{
    ProfitabilityFigures figures;
    ProfitabilityReport &report = figures.report;
    MonthlyProfitability &monthly = figures.monthly;

    // The chart's months: every month from the start's to the end's.
    const QDate first = QDate::fromString(chart_start, Qt::ISODate);
    const QDate last = QDate::fromString(chart_end, Qt::ISODate);
    const bool with_chart = first.isValid() && last.isValid() && first <= last;
    if (with_chart) {
        // Stepping from the first of the month keeps the last one in: for 2024-01-20 to
        // 2024-03-05, steps from the 20th would pass the end at 2024-03-20 and lose March.
        for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
            monthly.months.append(month_of(month));
        }
        monthly.fleet.resize(monthly.months.size());
    }

    // Both periods in one range, read row by row in date order: grouping in
    // SQL (a temporary B-tree per statement) costs several times the scan.
    WhereClause range;
    if (with_chart) {
        // If the periods lie apart, this range also reads the gap between them; in_report and
        // in_chart drop those rows later.
        range.add_date_range(QStringLiteral("date"), outer_bound(start_date, chart_start, true),
                             outer_bound(end_date, chart_end, false));
    } else {
        range.add_date_range(QStringLiteral("date"), start_date, end_date);
    }
    const DateBounds in_report(start_date, end_date);
    const DateBounds in_chart(chart_start, chart_end);
    // Counted as month_number counts, so that subtracting it from a row's month gives an index
    // into monthly.months.
    const int first_month = with_chart ? first.year() * 12 + first.month() - 1 : 0;
    const auto chart_month = [&](const char *date) {
        if (!with_chart || !in_chart.contains(date)) {
            return -1;
        }
        // With a chart from 2024-01, a row of 2024-03-05 gives 24290 - 24288 = 2. Text that
        // month_number cannot read gives a negative index and so stays out of the chart.
        const int index = month_number(date) - first_month;
        return index >= 0 && index < monthly.months.size() ? index : -1;
    };

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Filled only by rows inside the report's period, and ordered by id, which the last loop
    // relies on.
    QMap<qint64, VehicleProfit> vehicles;
    const auto add_to_chart = [&](int index, const std::optional<qint64> &vehicle, double amount, bool is_income) {
        if (index < 0) {
            return;
        }
        // The fleet takes every amount, with or without a vehicle, so it can exceed the sum of
        // by_vehicle.
        MonthFigures &fleet = monthly.fleet[index];
        (is_income ? fleet.income : fleet.costs) += amount;
        if (vehicle) {
            QVector<MonthFigures> &months = monthly.by_vehicle[*vehicle];
            // The first amount of a vehicle creates an empty vector, which grows here to one
            // zeroed entry per month; later calls leave its size alone.
            months.resize(monthly.months.size());
            (is_income ? months[index].income : months[index].costs) += amount;
        }
    };
    // Every table scanned needs a `date` column, since the same range text and parameters go into
    // each statement. The table and column names are joined into the SQL as they are, so they must
    // come from literals in the code.
    const auto scan = [&](const QString &columns, const QString &table, const auto &row_handler) {
        const std::unique_ptr<DbStatement> statement =
            db.prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table + range.text());
        statement->bind_all(range.params());
        while (statement->step()) {
            row_handler(*statement);
        }
    };
    // Relies on vehicle_id being the first column selected. A null there means money without a
    // vehicle, not vehicle 0.
    const auto vehicle_in = [](const DbStatement &row) -> std::optional<qint64> {
        if (row.is_null(0)) {
            return std::nullopt;
        }
        return row.integer(0);
    };

    scan(QStringLiteral("vehicle_id, date, amount"), QStringLiteral("incomes"), [&](const DbStatement &row) {
        const std::optional<qint64> vehicle = vehicle_in(row);
        const char *date = row.text(1);
        const double amount = row.real(2);
        // The report and chart tests are independent: with a March report and a January to March
        // chart, a March income counts in both and a January one in the chart only.
        if (in_report.contains(date)) {
            (vehicle ? vehicles[*vehicle].income : report.unattached.income) += amount;
        }
        add_to_chart(chart_month(date), vehicle, amount, true);
    });

    const std::string diesel = fixed_texts::diesel_fuel().toStdString();
    scan(QStringLiteral("vehicle_id, date, amount, category, litres"), QStringLiteral("expenses"),
         [&](const DbStatement &row) {
             const std::optional<qint64> vehicle = vehicle_in(row);
             const char *date = row.text(1);
             const double amount = row.real(2);
             if (in_report.contains(date)) {
                 // A null category is ruled out before its text is compared, and counts as an
                 // expense other than fuel.
                 const bool is_fuel = !row.is_null(3) && diesel == row.text(3);
                 const double fuel = is_fuel ? amount : 0.0;
                 if (vehicle) {
                     VehicleProfit &figures_of = vehicles[*vehicle];
                     // Fuel goes into expenses and again into diesel, so the two must not be added
                     // together.
                     figures_of.expenses += amount;
                     figures_of.diesel += fuel;
                     if (is_fuel) {
                         // Written as a negation so that zero, negative and NaN litres count as
                         // lacking, like null. A single such entry in the period affects the
                         // vehicle's litres_per_100km.
                         if (row.is_null(4) || !(row.real(4) > 0.0)) {
                             ++figures_of.fuel_without_litres;
                         } else {
                             figures_of.litres += row.real(4);
                         }
                     }
                 } else {
                     report.unattached.expenses += amount;
                     report.unattached.diesel += fuel;
                 }
             }
             add_to_chart(chart_month(date), vehicle, amount, false);
         });

    // These two tables are read without a vehicle, so their amounts reach the report's unattached
    // figures and the fleet's months, never a vehicle's own months.
    for (const auto &[table, total] : {std::pair<const char *, double *>{"taxes", &report.unattached.taxes},
                                       {"infrastructure_expenses", &report.unattached.infrastructure}}) {
        // `total` is a structured binding, which a C++17 lambda cannot capture, hence the plain
        // pointer.
        double *sum = total;
        scan(QStringLiteral("date, amount"), QLatin1String(table), [&](const DbStatement &row) {
            const char *date = row.text(0);
            const double amount = row.real(1);
            if (in_report.contains(date)) {
                *sum += amount;
            }
            const int index = chart_month(date);
            if (index >= 0) {
                monthly.fleet[index].costs += amount;
            }
        });
    }

    // Km from the readings around the period, vehicle by vehicle.
    QVector<qint64> vehicle_ids;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT id FROM vehicles"))) {
        vehicle_ids.append(row.value(QStringLiteral("id")).toLongLong());
    }
    // Distance follows the report's dates; the chart's months carry no km.
    const QHash<qint64, QVector<OdometerPoint>> readings =
        reading_window::of_vehicles(db, vehicle_ids, start_date, end_date);
    const QDate report_start = QDate::fromString(start_date, Qt::ISODate);
    const QDate report_end = QDate::fromString(end_date, Qt::ISODate);
    const auto add_distance = [&](VehicleProfit &vehicle) {
        const auto found = readings.constFind(vehicle.vehicle_id);
        // A vehicle without readings has no entry here, and its km stays empty rather than 0.
        if (found != readings.cend()) {
            const DistanceFigure distance = fuel_economy::km_driven(*found, report_start, report_end);
            vehicle.km = distance.km;
            vehicle.lower_readings = distance.lower_readings;
        }
    };

    // A removed vehicle is listed only for the money it carried in the period.
    for (const Record &row :
         sql::query(db, QStringLiteral("SELECT id, license_plate, brand, model, is_active FROM vehicles "
                                       "ORDER BY license_plate, id"))) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const bool active = row.value(QStringLiteral("is_active")).toLongLong() == 1;
        const auto found = vehicles.find(id);
        // An inactive vehicle whose money falls only in the chart's months is skipped as well,
        // because the map holds the report's period alone.
        if (!active && found == vehicles.end()) {
            continue;
        }
        // Copied before the erase below, which invalidates the iterator. An active vehicle without
        // money starts from zeros.
        VehicleProfit vehicle = found == vehicles.end() ? VehicleProfit{} : *found;
        if (found != vehicles.end()) {
            // Taking out each vehicle that has a row leaves in the map just the ids without one,
            // for the loop after this; without the erase they would be listed and summed twice.
            vehicles.erase(found);
        }
        vehicle.vehicle_id = id;
        vehicle.license_plate = row.value(QStringLiteral("license_plate")).toString();
        vehicle.brand = row.value(QStringLiteral("brand")).toString();
        vehicle.model = row.value(QStringLiteral("model")).toString();
        vehicle.is_active = active;
        add_distance(vehicle);
        report.vehicles.append(vehicle);
    }
    // Money of a vehicle id with no row left (written while foreign keys were
    // off) still counts toward the totals; by id.
    for (auto left = vehicles.begin(); left != vehicles.end(); ++left) {
        VehicleProfit vehicle = *left;
        vehicle.vehicle_id = left.key();
        // Id 17 is shown as #17. Brand and model stay blank, and km stays empty because
        // add_distance is not called.
        vehicle.license_plate = QStringLiteral("#") + QString::number(left.key());
        vehicle.is_active = false;
        report.vehicles.append(vehicle);
    }
    return figures;
}
