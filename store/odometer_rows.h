#pragma once

#include "domain/odometer_source.h"

#include <QString>
#include <QVariant>

class DbConnection;

// The odometer readings a record write leaves, written inside that write's
// own transaction.
namespace odometer_rows {

// A reading of `km` (null or not above 0: none) for the vehicle on `date`.
void record(DbConnection &db, const QVariant &vehicle_id, const QString &date, const QVariant &km,
            OdometerSource source, const QVariant &source_id = QVariant());
// The reading of a record, as the record now stands: its old one goes.
void replace(DbConnection &db, const QVariant &vehicle_id, const QString &date, const QVariant &km,
             OdometerSource source, qint64 source_id);
// The reading of a record removed.
void remove(DbConnection &db, OdometerSource source, qint64 source_id);
// Reads the record's row (`table` with columns vehicle_id, date and
// `km_column`) and replaces its reading by it; removes it when the row is gone.
void follow(DbConnection &db, const QString &table, const QString &km_column, OdometerSource source, qint64 source_id);

} // namespace odometer_rows
