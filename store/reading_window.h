#pragma once

#include "domain/fuel_economy.h"

#include <QHash>
#include <QString>
#include <QVector>

class DbConnection;

// The odometer readings a period's figures need, read by vehicle through the
// readings' own index: those within the bounds and the nearest one on either
// side (a bound between two readings takes its share). An empty bound is open.
namespace reading_window {

QVector<OdometerPoint> of_vehicle(DbConnection &db, qint64 vehicle_id, const QString &start, const QString &end);

// The same for several vehicles, with the statements prepared once.
QHash<qint64, QVector<OdometerPoint>> of_vehicles(DbConnection &db, const QVector<qint64> &vehicle_ids,
                                                  const QString &start, const QString &end);

} // namespace reading_window
