#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/fuel_economy.h"
#include "store/database_manager.h"
#include "store/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>
#include <QMap>

#include <algorithm>

// The odometer readings and what they tell of the fuel.

RecordList DatabaseManager::get_odometer_readings(const OptionalId &vehicle_id) const
{
    SQLite::Database db = get_connection();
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

QVector<FuelAnomaly> DatabaseManager::get_fuel_anomalies() const
{
    const QDate today = Clock::today();
    const QDate recent_from = today.addDays(-fuel_economy::anomaly_recent_days + 1);
    // The fill-up before the first of the window gives it its km.
    const QString first_day =
        recent_from.addMonths(-fuel_economy::anomaly_usual_months).addMonths(-1).toString(Qt::ISODate);
    const QString last_day = today.toString(Qt::ISODate);

    SQLite::Database db = get_connection();
    QMap<qint64, QVector<FuelFill>> fills;
    {
        SQLite::Statement statement(db, "SELECT e.vehicle_id, e.date, e.litres FROM expenses e "
                                        "JOIN vehicles v ON v.id = e.vehicle_id AND v.is_active = 1 "
                                        "WHERE e.category = ? AND e.litres > 0 AND e.date >= ? AND e.date <= ?");
        sql::bind_all(statement, {fixed_texts::diesel_fuel(), first_day, last_day});
        while (statement.executeStep()) {
            fills[statement.getColumn(0).getInt64()].append(
                {QDate::fromString(QString::fromUtf8(statement.getColumn(1).getText()), Qt::ISODate),
                 statement.getColumn(2).getDouble()});
        }
    }
    if (fills.isEmpty()) {
        return {};
    }
    QHash<qint64, QVector<OdometerPoint>> readings;
    {
        // The readings around the window too: a bound between two readings takes its share.
        SQLite::Statement statement(db, "SELECT vehicle_id, date, km FROM odometer_readings ORDER BY date, id");
        while (statement.executeStep()) {
            const qint64 vehicle = statement.getColumn(0).getInt64();
            if (fills.contains(vehicle)) {
                readings[vehicle].append(
                    {QDate::fromString(QString::fromUtf8(statement.getColumn(1).getText()), Qt::ISODate),
                     statement.getColumn(2).getInt64()});
            }
        }
    }
    QVector<FuelAnomaly> found;
    for (auto vehicle = fills.cbegin(); vehicle != fills.cend(); ++vehicle) {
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
