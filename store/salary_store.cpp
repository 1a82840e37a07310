// Driver pay: a share of the work income of the vehicles a driver drove.
// Which driver earned an income is derived from its vehicle, its date and
// the assignment history; nothing stores the link.

#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "store/settings_keys.h"
#include "store/sql.h"

#include <cmath>

namespace {

const QString default_percentage = QStringLiteral("15");

// The one kind of income a salary is computed on.
const QString work_income_type = fixed_texts::work_income();

} // namespace

double DatabaseManager::salary_percentage() const
{
    // The settings dialog stores whole numbers only; anything else that made
    // its way into the file (empty, null, text) falls back to the default
    // rather than paying a salary of nothing.
    const OptionalText stored = get_setting(settings_keys::salary_percentage(), default_percentage);
    bool ok = false;
    const double value = stored ? stored->trimmed().toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value)) {
        return default_percentage.toDouble();
    }
    return value;
}

// An income counts at most once per driver: two assignments of the same
// driver to its vehicle that meet on a day both cover that day, and must not
// pay that day twice. Different drivers covering one day are each credited.
// An empty end date is an open assignment, as when one is added.
SalaryResult DatabaseManager::calculate_driver_salary(qint64 driver_id, const QString &start_date,
                                                      const QString &end_date) const
{
    SalaryResult result;
    result.driver_id = driver_id;
    result.salary_percentage = salary_percentage();

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const RecordList rows =
        sql::query(db,
                   QStringLiteral("SELECT i.amount, i.date, v.license_plate "
                                  "FROM incomes i LEFT JOIN vehicles v ON v.id = i.vehicle_id "
                                  "WHERE i.income_type = ?1 AND i.date >= ?2 AND i.date <= ?3 "
                                  " AND i.vehicle_id IN (SELECT vehicle_id FROM driver_vehicle_assignment "
                                  "  WHERE driver_id = ?4 AND assignment_date <= ?3 "
                                  "   AND COALESCE(NULLIF(unassignment_date, ''), '9999-12-31') >= ?2) "
                                  " AND EXISTS (SELECT 1 FROM driver_vehicle_assignment a "
                                  "  WHERE a.driver_id = ?4 AND a.vehicle_id = i.vehicle_id "
                                  "   AND i.date >= a.assignment_date "
                                  "   AND i.date <= COALESCE(NULLIF(a.unassignment_date, ''), '9999-12-31')) "
                                  "ORDER BY i.date, i.id"),
                   {work_income_type, start_date, end_date, driver_id});

    for (const Record &row : rows) {
        SalaryDetail detail;
        detail.amount = row.value(QStringLiteral("amount")).toDouble();
        detail.date = row.value(QStringLiteral("date")).toString();
        const QVariant plate = row.value(QStringLiteral("license_plate"));
        if (!plate.isNull()) {
            detail.license_plate = plate.toString();
        }
        result.total_income += detail.amount;
        result.details.append(detail);
    }
    result.salary = result.total_income * result.salary_percentage / 100.0;
    return result;
}

SalaryReport DatabaseManager::calculate_all_drivers_salary(const QString &start_date, const QString &end_date) const
{
    SalaryReport report;
    const double percentage = salary_percentage();

    // Each assignment, cut to the period, picks its vehicle's work incomes
    // of those days from the (vehicle, date) index; each (driver, income)
    // pair counts once, summed per driver, then every active driver with its
    // total. Assignments outside the period take part in nothing.
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const RecordList rows = sql::query(
        db,
        QStringLiteral("WITH spans AS ("
                       " SELECT driver_id, vehicle_id, ") +
            db.dialect().greatest(QStringLiteral("assignment_date"), QStringLiteral("?2")) +
            QStringLiteral(" AS first_day,"
                           "  ") +
            db.dialect().least(QStringLiteral("COALESCE(NULLIF(unassignment_date, ''), '9999-12-31')"),
                               QStringLiteral("?3")) +
            QStringLiteral(" AS last_day"
                           " FROM driver_vehicle_assignment"
                           " WHERE assignment_date <= ?3"
                           "  AND COALESCE(NULLIF(unassignment_date, ''), '9999-12-31') >= ?2), "
                           "pairs AS ("
                           " SELECT DISTINCT s.driver_id, i.id AS income_id, i.amount"
                           " FROM spans s CROSS JOIN incomes i"
                           " WHERE i.vehicle_id = s.vehicle_id AND i.date >= s.first_day AND i.date <= s.last_day"
                           "  AND i.date >= ?2 AND i.date <= ?3 AND i.income_type = ?1), "
                           "totals AS (SELECT driver_id, ") +
            db.dialect().total(QStringLiteral("amount")) +
            QStringLiteral(" AS total_income FROM pairs GROUP BY driver_id) "
                           "SELECT d.id, d.full_name, COALESCE(t.total_income, 0.0) AS total_income "
                           "FROM drivers d LEFT JOIN totals t ON t.driver_id = d.id "
                           "WHERE d.is_active = 1 "
                           "ORDER BY d.full_name, d.id"),
        {work_income_type, start_date, end_date});

    for (const Record &row : rows) {
        SalaryResult entry;
        entry.driver_id = row.value(QStringLiteral("id")).toLongLong();
        entry.driver_name = row.value(QStringLiteral("full_name")).toString();
        entry.total_income = row.value(QStringLiteral("total_income")).toDouble();
        entry.salary_percentage = percentage;
        entry.salary = entry.total_income * percentage / 100.0;
        report.summary.total_income_all += entry.total_income;
        report.summary.total_salary_all += entry.salary;
        report.drivers.append(entry);
    }
    report.summary.salary_percentage = percentage;
    report.summary.drivers_count = report.drivers.size();
    return report;
}
