#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "store/reading_window.h"
#include "store/sql.h"

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>

// The odometer readings and what they tell of the fuel.

RecordList DatabaseManager::get_odometer_readings(const OptionalId &vehicle_id) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    QString text = QStringLiteral("SELECT r.*, v.license_plate FROM odometer_readings r "
                                  "JOIN vehicles v ON v.id = r.vehicle_id");
    QVariantList params;
    if (vehicle_id) {
        text += QStringLiteral(" WHERE r.vehicle_id = ?");
        params.append(*vehicle_id);
    }
    text += QStringLiteral(" ORDER BY v.license_plate, r.vehicle_id, r.date, r.id");
    return sql::query(db, text, params);
}

RecordList DatabaseManager::get_latest_odometer_readings(int limit) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT r.*, v.license_plate FROM odometer_readings r "
                                     "JOIN vehicles v ON v.id = r.vehicle_id ORDER BY r.date DESC, r.id DESC LIMIT ?"),
                      {std::max(limit, 0)});
}

QVector<FuelAnomaly> DatabaseManager::get_fuel_anomalies() const
{
    const QDate today = Clock::today();
    const QDate recent_from = today.addDays(-fuel_economy::anomaly_recent_days + 1);
    // The fill-up before the first of the window gives it its km.
    const QString first_day =
        recent_from.addMonths(-fuel_economy::anomaly_usual_months).addMonths(-1).toString(Qt::ISODate);
    const QString last_day = today.toString(Qt::ISODate);

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    QMap<qint64, QVector<FuelFill>> fills;
    {
        // From the index on (category, date, vehicle_id, litres) alone.
        const std::unique_ptr<DbStatement> statement =
            db.prepare(QStringLiteral("SELECT vehicle_id, date, litres FROM expenses "
                                      "WHERE category = ? AND date >= ? AND date <= ? AND litres > 0 "
                                      "AND vehicle_id IS NOT NULL"));
        statement->bind_all({fixed_texts::diesel_fuel(), first_day, last_day});
        while (statement->step()) {
            fills[statement->integer(0)].append({fuel_economy::iso_date(statement->text(1)), statement->real(2)});
        }
    }
    if (fills.isEmpty()) {
        return {};
    }
    const QHash<qint64, QVector<OdometerPoint>> readings =
        reading_window::of_vehicles(db, fills.keys().toVector(), first_day, last_day);
    QSet<qint64> active;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT id FROM vehicles WHERE is_active = 1"))) {
        active.insert(row.value(QStringLiteral("id")).toLongLong());
    }
    QVector<FuelAnomaly> found;
    for (auto vehicle = fills.cbegin(); vehicle != fills.cend(); ++vehicle) {
        if (!active.contains(vehicle.key())) {
            continue;
        }
        const std::optional<FuelAnomalyFigure> figure =
            fuel_economy::fuel_anomaly(readings.value(vehicle.key()), vehicle.value(), today);
        if (figure) {
            found.append({vehicle.key(), QString(), *figure});
        }
    }
    for (FuelAnomaly &anomaly : found) {
        anomaly.license_plate = sql::query_value(db, QStringLiteral("SELECT license_plate FROM vehicles WHERE id = ?"),
                                                 {anomaly.vehicle_id})
                                    .toString();
    }
    std::sort(found.begin(), found.end(),
              [](const FuelAnomaly &a, const FuelAnomaly &b) { return a.license_plate < b.license_plate; });
    return found;
}
