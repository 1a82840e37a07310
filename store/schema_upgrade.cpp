#include "store/schema_upgrade.h"

#include "store/schema.h"
#include "store/sql.h"

#include <SQLiteCpp/Database.h>

#include <QString>

namespace schema {

namespace {

void add_indexes(SQLite::Database &db)
{
    for (const Index &index : indexes()) {
        db.exec(index.create_sql.toStdString());
    }
}

// The journal of the records each CSV import added, so that the last import
// can be taken back exactly.
void add_import_journal(SQLite::Database &db)
{
    db.exec(import_journal().create_sql.toStdString());
}

// The odometer readings, and the litres and odometer of a fill-up. The
// mileages the file already holds become its first readings.
// A file that holds any of it already (a copy of a newer file whose version
// was lost) keeps what it has.
void add_odometer_readings(SQLite::Database &db)
{
    const bool had_readings = !sql::table_columns(db, odometer_readings().name).isEmpty();
    db.exec(odometer_readings().create_sql.toStdString());
    const QStringList expense_columns = sql::table_columns(db, QStringLiteral("expenses"));
    if (!expense_columns.contains(QLatin1String("litres"))) {
        db.exec("ALTER TABLE expenses ADD COLUMN litres REAL");
    }
    if (!expense_columns.contains(QLatin1String("odometer"))) {
        db.exec("ALTER TABLE expenses ADD COLUMN odometer INTEGER");
    }
    for (const Index &index : odometer_reading_indexes()) {
        db.exec(index.create_sql.toStdString());
    }
    if (had_readings) {
        return;
    }
    db.exec("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
            "SELECT vehicle_id, date, mileage, 'maintenance', id FROM maintenance "
            "WHERE mileage IS NOT NULL AND mileage > 0");
    db.exec("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
            "SELECT vehicle_id, date, mileage, 'oil_change', id FROM oil_changes "
            "WHERE mileage IS NOT NULL AND mileage > 0");
    db.exec("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
            "SELECT id, substr(CAST(updated_at AS TEXT), 1, 10), current_mileage, 'vehicle', NULL FROM vehicles "
            "WHERE current_mileage IS NOT NULL AND current_mileage > 0 AND updated_at IS NOT NULL");
}

bool has_odometer_readings(SQLite::Database &db)
{
    const QStringList expense_columns = sql::table_columns(db, QStringLiteral("expenses"));
    return !sql::table_columns(db, odometer_readings().name).isEmpty() &&
           expense_columns.contains(QLatin1String("litres")) && expense_columns.contains(QLatin1String("odometer"));
}

} // namespace

const QVector<UpgradeStep> &upgrade_steps()
{
    static const QVector<UpgradeStep> all = {
        {1, true, add_indexes},
        // Only an import writes to the journal or reads it: a file that cannot
        // take it cannot take an import either, and works without it.
        {2, true, add_import_journal},
        {3, false, add_odometer_readings, has_odometer_readings},
    };
    return all;
}

int current_version()
{
    return upgrade_steps().isEmpty() ? 0 : upgrade_steps().constLast().version;
}

int file_version(SQLite::Database &db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

QString newer_version_reason()
{
    return QStringLiteral("Файл данных создан более новой версией программы");
}

void create_layout(SQLite::Database &db, int version)
{
    for (const Table &table : tables()) {
        db.exec(table.create_sql.toStdString());
    }
    for (const UpgradeStep &step : upgrade_steps()) {
        if (step.version <= version) {
            step.apply(db);
        }
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

} // namespace schema
