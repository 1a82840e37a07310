// Profit per vehicle and month by month. Each table is read in one grouped
// query over both periods, however many vehicles and months there are: each
// group says whether its rows fall in the report's period and in the chart's.

#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "store/sql.h"
#include "store/where_clause.h"

#include <SQLiteCpp/Database.h>

#include <QDate>
#include <QMap>

namespace {

// The group without a vehicle comes back as a null id.
std::optional<qint64> vehicle_of(const Record &row)
{
    const QVariant id = row.value(QStringLiteral("vehicle_id"));
    if (id.isNull()) {
        return std::nullopt;
    }
    return id.toLongLong();
}

double number(const Record &row, const char *column)
{
    return row.value(QLatin1String(column)).toDouble();
}

QString month_of(const QDate &date)
{
    return date.toString(Qt::ISODate).left(7);
}

// "(date >= ? AND date <= ?)" for inclusive bounds, an empty one open; its
// values are appended to `params`.
QString within(const QString &start, const QString &end, QVariantList &params)
{
    QStringList parts;
    if (!start.isEmpty()) {
        parts.append(QStringLiteral("date >= ?"));
        params.append(start);
    }
    if (!end.isEmpty()) {
        parts.append(QStringLiteral("date <= ?"));
        params.append(end);
    }
    return parts.isEmpty() ? QStringLiteral("1") : QStringLiteral("(") + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')');
}

// The earlier (`earliest`) or later of two bounds; an empty one is open and wins.
QString outer_bound(const QString &a, const QString &b, bool earliest)
{
    if (a.isEmpty() || b.isEmpty()) {
        return {};
    }
    return (a < b) == earliest ? a : b;
}

} // namespace

ProfitabilityReport DatabaseManager::get_vehicle_profitability(const QString &start_date, const QString &end_date) const
{
    return get_profitability(start_date, end_date, QString(), QString()).report;
}

MonthlyProfitability DatabaseManager::get_monthly_profitability(const QString &start_date,
                                                                const QString &end_date) const
{
    const QDate first = QDate::fromString(start_date, Qt::ISODate);
    const QDate last = QDate::fromString(end_date, Qt::ISODate);
    if (!first.isValid() || !last.isValid() || first > last) {
        return {};
    }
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
    QHash<QString, int> month_index;
    if (with_chart) {
        for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
            month_index.insert(month_of(month), monthly.months.size());
            monthly.months.append(month_of(month));
        }
        monthly.fleet.resize(monthly.months.size());
    }

    // Both periods in one range; each group says which of them it is in.
    QVariantList params;
    const QString in_report = within(start_date, end_date, params);
    const QString in_chart = with_chart ? within(chart_start, chart_end, params) : QStringLiteral("0");
    WhereClause range;
    if (with_chart) {
        range.add_date_range(QStringLiteral("date"), outer_bound(start_date, chart_start, true),
                             outer_bound(end_date, chart_end, false));
    } else {
        range.add_date_range(QStringLiteral("date"), start_date, end_date);
    }
    const QString groups = QStringLiteral("substr(date, 1, 7) AS month, ") + in_report +
                           QStringLiteral(" AS in_report, ") + in_chart + QStringLiteral(" AS in_chart, ");
    const QString grouping = QStringLiteral(" GROUP BY vehicle_id, month, in_report, in_chart");
    const auto chart_month = [&](const Record &row) {
        return row.value(QStringLiteral("in_chart")).toLongLong() == 1
                   ? month_index.value(row.value(QStringLiteral("month")).toString(), -1)
                   : -1;
    };
    const auto counts_in_report = [](const Record &row) {
        return row.value(QStringLiteral("in_report")).toLongLong() == 1;
    };

    SQLite::Database db = get_connection();
    QMap<qint64, VehicleProfit> vehicles;
    const auto add_to_chart = [&](int index, const std::optional<qint64> &vehicle, double amount, bool is_income) {
        if (index < 0) {
            return;
        }
        MonthFigures &fleet = monthly.fleet[index];
        (is_income ? fleet.income : fleet.costs) += amount;
        if (vehicle) {
            QVector<MonthFigures> &months = monthly.by_vehicle[*vehicle];
            months.resize(monthly.months.size());
            (is_income ? months[index].income : months[index].costs) += amount;
        }
    };

    for (const Record &row :
         sql::query(db,
                    QStringLiteral("SELECT vehicle_id, ") + groups + QStringLiteral("TOTAL(amount) AS amount FROM incomes") +
                        range.text() + grouping,
                    params + range.params())) {
        const std::optional<qint64> vehicle = vehicle_of(row);
        const double amount = number(row, "amount");
        if (counts_in_report(row)) {
            (vehicle ? vehicles[*vehicle].income : report.unattached.income) += amount;
        }
        add_to_chart(chart_month(row), vehicle, amount, true);
    }

    // The diesel's "?" comes after the groups' in the statement.
    QVariantList expense_params = params;
    expense_params.append(fixed_texts::diesel_fuel());
    expense_params += range.params();
    for (const Record &row : sql::query(db,
                                        QStringLiteral("SELECT vehicle_id, ") + groups +
                                            QStringLiteral("TOTAL(CASE WHEN category = ? THEN amount END) AS diesel, "
                                                           "TOTAL(amount) AS amount FROM expenses") +
                                            range.text() + grouping,
                                        expense_params)) {
        const std::optional<qint64> vehicle = vehicle_of(row);
        const double amount = number(row, "amount");
        if (counts_in_report(row)) {
            if (vehicle) {
                vehicles[*vehicle].expenses += amount;
                vehicles[*vehicle].diesel += number(row, "diesel");
            } else {
                report.unattached.expenses += amount;
                report.unattached.diesel += number(row, "diesel");
            }
        }
        add_to_chart(chart_month(row), vehicle, amount, false);
    }

    const QString fleet_grouping = QStringLiteral(" GROUP BY month, in_report, in_chart");
    for (const auto &[table, total] : {std::pair<const char *, double *>{"taxes", &report.unattached.taxes},
                                       {"infrastructure_expenses", &report.unattached.infrastructure}}) {
        for (const Record &row : sql::query(db,
                                            QStringLiteral("SELECT ") + groups + QStringLiteral("TOTAL(amount) AS amount FROM ") +
                                                QLatin1String(table) + range.text() + fleet_grouping,
                                            params + range.params())) {
            const double amount = number(row, "amount");
            if (counts_in_report(row)) {
                *total += amount;
            }
            const int index = chart_month(row);
            if (index >= 0) {
                monthly.fleet[index].costs += amount;
            }
        }
    }

    // A removed vehicle is listed only for the money it carried in the period.
    for (const Record &row :
         sql::query(db, QStringLiteral("SELECT id, license_plate, brand, model, is_active FROM vehicles "
                                       "ORDER BY license_plate, id"))) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const bool active = row.value(QStringLiteral("is_active")).toLongLong() == 1;
        const auto found = vehicles.find(id);
        if (!active && found == vehicles.end()) {
            continue;
        }
        VehicleProfit vehicle = found == vehicles.end() ? VehicleProfit{} : *found;
        if (found != vehicles.end()) {
            vehicles.erase(found);
        }
        vehicle.vehicle_id = id;
        vehicle.license_plate = row.value(QStringLiteral("license_plate")).toString();
        vehicle.brand = row.value(QStringLiteral("brand")).toString();
        vehicle.model = row.value(QStringLiteral("model")).toString();
        vehicle.is_active = active;
        report.vehicles.append(vehicle);
    }
    // Money of a vehicle id with no row left (written while foreign keys were
    // off) still counts toward the totals; by id.
    for (auto left = vehicles.begin(); left != vehicles.end(); ++left) {
        VehicleProfit vehicle = *left;
        vehicle.vehicle_id = left.key();
        vehicle.license_plate = QStringLiteral("#") + QString::number(left.key());
        vehicle.is_active = false;
        report.vehicles.append(vehicle);
    }
    return figures;
}
