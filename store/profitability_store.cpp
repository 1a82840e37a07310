// Profit per vehicle and month by month. Each kind of figure is one grouped
// query over the period, however many vehicles and months there are.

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

} // namespace

ProfitabilityReport DatabaseManager::get_vehicle_profitability(const QString &start_date, const QString &end_date) const
{
    SQLite::Database db = get_connection();
    // Bounds as in the overview's sums: inclusive, an empty one open.
    WhereClause period;
    period.add_date_range(QStringLiteral("date"), start_date, end_date);

    ProfitabilityReport report;
    QMap<qint64, VehicleProfit> figures;

    for (const Record &row : sql::query(db,
                                        QStringLiteral("SELECT vehicle_id, TOTAL(amount) AS income FROM incomes") +
                                            period.text() + QStringLiteral(" GROUP BY vehicle_id"),
                                        period.params())) {
        const std::optional<qint64> vehicle = vehicle_of(row);
        if (vehicle) {
            figures[*vehicle].income = number(row, "income");
        } else {
            report.unattached.income = number(row, "income");
        }
    }

    QVariantList expense_params{fixed_texts::diesel_fuel()};
    expense_params += period.params();
    for (const Record &row : sql::query(db,
                                        QStringLiteral("SELECT vehicle_id, TOTAL(amount) AS expenses, "
                                                       "TOTAL(CASE WHEN category = ? THEN amount END) AS diesel "
                                                       "FROM expenses") +
                                            period.text() + QStringLiteral(" GROUP BY vehicle_id"),
                                        expense_params)) {
        const std::optional<qint64> vehicle = vehicle_of(row);
        if (vehicle) {
            figures[*vehicle].expenses = number(row, "expenses");
            figures[*vehicle].diesel = number(row, "diesel");
        } else {
            report.unattached.expenses = number(row, "expenses");
            report.unattached.diesel = number(row, "diesel");
        }
    }

    const OptionalRecord other =
        sql::query_one(db,
                       QStringLiteral("SELECT (SELECT TOTAL(amount) FROM taxes") + period.text() +
                           QStringLiteral(") AS taxes, (SELECT TOTAL(amount) FROM infrastructure_expenses") +
                           period.text() + QStringLiteral(") AS infrastructure"),
                       period.params() + period.params());
    report.unattached.taxes = number(*other, "taxes");
    report.unattached.infrastructure = number(*other, "infrastructure");

    // A removed vehicle is listed only for the money it carried in the period.
    for (const Record &row :
         sql::query(db, QStringLiteral("SELECT id, license_plate, brand, model, is_active FROM vehicles "
                                       "ORDER BY license_plate, id"))) {
        const qint64 id = row.value(QStringLiteral("id")).toLongLong();
        const bool active = row.value(QStringLiteral("is_active")).toLongLong() == 1;
        const auto found = figures.find(id);
        if (!active && found == figures.end()) {
            continue;
        }
        VehicleProfit vehicle = found == figures.end() ? VehicleProfit{} : *found;
        if (found != figures.end()) {
            figures.erase(found);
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
    for (auto left = figures.begin(); left != figures.end(); ++left) {
        VehicleProfit vehicle = *left;
        vehicle.vehicle_id = left.key();
        vehicle.license_plate = QStringLiteral("#") + QString::number(left.key());
        vehicle.is_active = false;
        report.vehicles.append(vehicle);
    }
    return report;
}

MonthlyProfitability DatabaseManager::get_monthly_profitability(const QString &start_date,
                                                                const QString &end_date) const
{
    MonthlyProfitability result;
    const QDate first = QDate::fromString(start_date, Qt::ISODate);
    const QDate last = QDate::fromString(end_date, Qt::ISODate);
    if (!first.isValid() || !last.isValid() || first > last) {
        return result;
    }
    QHash<QString, int> month_index;
    for (QDate month(first.year(), first.month(), 1); month <= last; month = month.addMonths(1)) {
        month_index.insert(month_of(month), result.months.size());
        result.months.append(month_of(month));
    }
    result.fleet.resize(result.months.size());

    SQLite::Database db = get_connection();
    WhereClause period;
    period.add_date_range(QStringLiteral("date"), start_date, end_date);

    const auto vehicle_months = [&](const QString &table, bool is_income) {
        for (const Record &row : sql::query(db,
                                            QStringLiteral("SELECT vehicle_id, substr(date, 1, 7) AS month, "
                                                           "TOTAL(amount) AS amount FROM ") +
                                                table + period.text() + QStringLiteral(" GROUP BY vehicle_id, month"),
                                            period.params())) {
            const int index = month_index.value(row.value(QStringLiteral("month")).toString(), -1);
            if (index < 0) {
                continue;
            }
            const double amount = number(row, "amount");
            MonthFigures &fleet = result.fleet[index];
            (is_income ? fleet.income : fleet.costs) += amount;
            if (const std::optional<qint64> vehicle = vehicle_of(row)) {
                QVector<MonthFigures> &months = result.by_vehicle[*vehicle];
                months.resize(result.months.size());
                (is_income ? months[index].income : months[index].costs) += amount;
            }
        }
    };
    vehicle_months(QStringLiteral("incomes"), true);
    vehicle_months(QStringLiteral("expenses"), false);

    for (const char *table : {"taxes", "infrastructure_expenses"}) {
        for (const Record &row :
             sql::query(db,
                        QStringLiteral("SELECT substr(date, 1, 7) AS month, TOTAL(amount) AS "
                                       "amount FROM ") +
                            QLatin1String(table) + period.text() + QStringLiteral(" GROUP BY month"),
                        period.params())) {
            const int index = month_index.value(row.value(QStringLiteral("month")).toString(), -1);
            if (index >= 0) {
                result.fleet[index].costs += number(row, "amount");
            }
        }
    }
    return result;
}
