/*
 * Collects, for one vehicle or several, the odometer points that bear on a period. A Reader
 * prepares three statements for fixed bounds (last before, all within, first after) and runs them
 * in that order for each vehicle, so the points come out in ascending date order. It keeps no
 * points between vehicles, only the bounds and the statements.
 */
#include "store/reading_window.h"

#include "store/db_connection.h"

#include <memory>

namespace reading_window {

namespace {

OdometerPoint point_of(const DbStatement &row)
{
    return {fuel_economy::iso_date(row.text(0)), row.integer(1)};
}

class Reader
{
public:
    Reader(DbConnection &db, const QString &start, const QString &end)
        : start_(start)
        , end_(end)
        , before_(db.prepare(QStringLiteral("SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date < ? "
                                            "ORDER BY date DESC, id DESC LIMIT 1")))
        , within_(db.prepare(
              QStringLiteral("SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date >= ? AND date <= ? "
                             "ORDER BY date, id")))
        , after_(db.prepare(QStringLiteral("SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date > ? "
                                           "ORDER BY date, id LIMIT 1")))
    {}

    // For 2024-03-01 to 2024-03-31 with readings on 02-10, 02-25, 03-10, 04-03 and 05-01, the
    // result is 02-25, 03-10 and 04-03.
    QVector<OdometerPoint> read(qint64 vehicle_id)
    {
        QVector<OdometerPoint> points;
        const QVariant id = static_cast<qlonglong>(vehicle_id);
        if (!start_.isEmpty()) {
            // The statements are shared by all vehicles, so each is reset before the next id is
            // bound.
            before_->reset();
            before_->bind_all({id, start_});
            if (before_->step()) {
                // Of several readings on that day the highest id is taken, the last in the order
                // `within_` uses; `after_` takes the lowest.
                points.append(point_of(*before_));
            }
        }
        within_->reset();
        // An open end: every reading from the start on; an open start, from the first.
        within_->bind_all(
            {id, start_.isEmpty() ? QStringLiteral("") : start_, end_.isEmpty() ? QStringLiteral("9999-12-31") : end_});
        while (within_->step()) {
            points.append(point_of(*within_));
        }
        // With an open end `within_` already reaches the last readings, so there is no neighbour
        // to look for.
        if (!end_.isEmpty()) {
            after_->reset();
            after_->bind_all({id, end_});
            if (after_->step()) {
                points.append(point_of(*after_));
            }
        }
        return points;
    }

private:
    QString start_;
    QString end_;
    std::unique_ptr<DbStatement> before_;
    std::unique_ptr<DbStatement> within_;
    std::unique_ptr<DbStatement> after_;
};

} // namespace

QVector<OdometerPoint> of_vehicle(DbConnection &db, qint64 vehicle_id, const QString &start, const QString &end)
{
    Reader reader(db, start, end);
    return reader.read(vehicle_id);
}

QHash<qint64, QVector<OdometerPoint>> of_vehicles(DbConnection &db, const QVector<qint64> &vehicle_ids,
                                                  const QString &start, const QString &end)
{
    Reader reader(db, start, end);
    QHash<qint64, QVector<OdometerPoint>> readings;
    for (const qint64 id : vehicle_ids) {
        const QVector<OdometerPoint> points = reader.read(id);
        // Vehicles without readings get no key, so callers must look an id up rather than expect
        // an entry.
        if (!points.isEmpty()) {
            readings.insert(id, points);
        }
    }
    return readings;
}

} // namespace reading_window
