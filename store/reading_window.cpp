#include "store/reading_window.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace reading_window {

namespace {

OdometerPoint point_of(const SQLite::Statement &row)
{
    return {fuel_economy::iso_date(row.getColumn(0).getText()), row.getColumn(1).getInt64()};
}

class Reader
{
public:
    Reader(SQLite::Database &db, const QString &start, const QString &end)
        : start_(start.toStdString())
        , end_(end.toStdString())
        , before_(db, "SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date < ? "
                      "ORDER BY date DESC, id DESC LIMIT 1")
        , within_(db, "SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date >= ? AND date <= ? "
                      "ORDER BY date, id")
        , after_(db, "SELECT date, km FROM odometer_readings WHERE vehicle_id = ? AND date > ? "
                     "ORDER BY date, id LIMIT 1")
    {}

    QVector<OdometerPoint> read(qint64 vehicle_id)
    {
        QVector<OdometerPoint> points;
        const auto id = static_cast<int64_t>(vehicle_id);
        if (!start_.empty()) {
            before_.reset();
            before_.bind(1, id);
            before_.bind(2, start_);
            if (before_.executeStep()) {
                points.append(point_of(before_));
            }
        }
        within_.reset();
        within_.bind(1, id);
        within_.bind(2, start_);
        // An open end: every reading from the start on.
        within_.bind(3, end_.empty() ? std::string("9999-12-31") : end_);
        while (within_.executeStep()) {
            points.append(point_of(within_));
        }
        if (!end_.empty()) {
            after_.reset();
            after_.bind(1, id);
            after_.bind(2, end_);
            if (after_.executeStep()) {
                points.append(point_of(after_));
            }
        }
        return points;
    }

private:
    std::string start_;
    std::string end_;
    SQLite::Statement before_;
    SQLite::Statement within_;
    SQLite::Statement after_;
};

} // namespace

QVector<OdometerPoint> of_vehicle(SQLite::Database &db, qint64 vehicle_id, const QString &start, const QString &end)
{
    Reader reader(db, start, end);
    return reader.read(vehicle_id);
}

QHash<qint64, QVector<OdometerPoint>> of_vehicles(SQLite::Database &db, const QVector<qint64> &vehicle_ids,
                                                  const QString &start, const QString &end)
{
    Reader reader(db, start, end);
    QHash<qint64, QVector<OdometerPoint>> readings;
    for (const qint64 id : vehicle_ids) {
        const QVector<OdometerPoint> points = reader.read(id);
        if (!points.isEmpty()) {
            readings.insert(id, points);
        }
    }
    return readings;
}

} // namespace reading_window
