/*
 * Lists odometer readings with their licence plates and picks out active vehicles whose fuel use
 * stands out. The anomaly search narrows in steps: it groups fill-ups by vehicle, keeps active
 * vehicles with enough recent fill-up days, loads readings for those alone and lets
 * fuel_economy::fuel_anomaly() decide. Each public method takes its own connection for the length
 * of the call.
 */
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

namespace {

// The distinct days of `fills` from `from` on.
int recent_fill_days(const QVector<FuelFill> &fills, const QDate &from)
{
    // The set counts days, not fill-ups: two on 3 May and one on 5 May give 2.
    QSet<QDate> days;
    for (const FuelFill &fill : fills) {
        if (fill.date >= from) {
            days.insert(fill.date);
        }
    }
    return days.size();
}

} // namespace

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
    // vehicle_id after the plate keeps the readings of two vehicles with the same plate apart; id
    // orders readings of one day.
    text += QStringLiteral(" ORDER BY v.license_plate, r.vehicle_id, r.date, r.id");
    return sql::query(db, text, params);
}

RecordList DatabaseManager::get_latest_odometer_readings(int limit) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // SQLite takes a negative LIMIT as no limit and PostgreSQL refuses it, so -1 becomes 0 and
    // gives an empty list.
    return sql::query(db,
                      QStringLiteral("SELECT r.*, v.license_plate FROM odometer_readings r "
                                     "JOIN vehicles v ON v.id = r.vehicle_id ORDER BY r.date DESC, r.id DESC LIMIT ?"),
                      {std::max(limit, 0)});
}

QVector<FuelAnomaly> DatabaseManager::get_fuel_anomalies() const
{
    // Read once, so that every window below and the final calculation use the same day even across
    // midnight.
    const QDate today = Clock::today();
    // The + 1 counts today in: with 30 days, 30 June gives 1 June, which is exactly 30 days.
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
        // Both bounds are ISO texts, year first, so comparing them as text also orders them as
        // dates.
        statement->bind_all({fixed_texts::diesel_fuel(), first_day, last_day});
        while (statement->step()) {
            fills[statement->integer(0)].append({fuel_economy::iso_date(statement->text(1)), statement->real(2)});
        }
    }
    QSet<qint64> active;
    for (const Record &row : sql::query(db, QStringLiteral("SELECT id FROM vehicles WHERE is_active = 1"))) {
        active.insert(row.value(QStringLiteral("id")).toLongLong());
    }
    // Only a vehicle with enough fill-up days in the last 30 can be listed:
    // the readings of the others are not read.
    QVector<qint64> candidates;
    for (auto vehicle = fills.cbegin(); vehicle != fills.cend(); ++vehicle) {
        if (active.contains(vehicle.key()) &&
            recent_fill_days(vehicle.value(), recent_from) >= fuel_economy::anomaly_min_fills) {
            candidates.append(vehicle.key());
        }
    }
    if (candidates.isEmpty()) {
        return {};
    }
    // The same first and last day as for the fill-ups, so readings and litres cover one period.
    const QHash<qint64, QVector<OdometerPoint>> readings =
        reading_window::of_vehicles(db, candidates, first_day, last_day);
    QVector<FuelAnomaly> found;
    for (const qint64 vehicle_id : candidates) {
        // value() gives an empty list for a vehicle without readings; no figure means the vehicle
        // is left out.
        const std::optional<FuelAnomalyFigure> figure =
            fuel_economy::fuel_anomaly(readings.value(vehicle_id), fills.value(vehicle_id), today);
        if (figure) {
            found.append({vehicle_id, QString(), *figure});
        }
    }
    // Plates are looked up after the selection, one query for each vehicle found, since the sort
    // below needs them.
    for (FuelAnomaly &anomaly : found) {
        anomaly.license_plate = sql::query_value(db, QStringLiteral("SELECT license_plate FROM vehicles WHERE id = ?"),
                                                 {anomaly.vehicle_id})
                                    .toString();
    }
    std::sort(found.begin(), found.end(),
              [](const FuelAnomaly &a, const FuelAnomaly &b) { return a.license_plate < b.license_plate; });
    return found;
}
