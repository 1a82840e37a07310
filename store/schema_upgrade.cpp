#include "store/schema_upgrade.h"

#include "store/db_connection.h"
#include "store/schema.h"
#include "store/sql.h"
#include "store/sqlite_engine.h"

#include <SQLiteCpp/Database.h>

#include <QString>

namespace schema {

namespace {

void add_table(DbConnection &db, const Table &table)
{
    const Dialect::TableStatements statements = db.dialect().create_table(table.create_sql);
    db.run(statements.create);
    for (const QString &statement : statements.after_all_tables) {
        db.run(statement);
    }
}

void add_indexes(DbConnection &db)
{
    for (const Index &index : indexes()) {
        db.run(db.dialect().create_index(index.create_sql));
    }
}

// The journal of the records each CSV import added, so that the last import
// can be taken back exactly.
void add_import_journal(DbConnection &db)
{
    add_table(db, import_journal());
}

// The odometer readings, and the litres and odometer of a fill-up. The
// mileages the database already holds become its first readings.
// A database that holds any of it already (a copy of a newer file whose
// version was lost) keeps what it has.
void add_odometer_readings(DbConnection &db)
{
    const bool had_readings = !sql::table_columns(db, odometer_readings().name).isEmpty();
    if (!had_readings) {
        add_table(db, odometer_readings());
    }
    const QStringList expense_columns = sql::table_columns(db, QStringLiteral("expenses"));
    if (!expense_columns.contains(QLatin1String("litres"))) {
        db.run(db.dialect().add_column(QStringLiteral("expenses"), QStringLiteral("litres REAL")));
    }
    if (!expense_columns.contains(QLatin1String("odometer"))) {
        db.run(db.dialect().add_column(QStringLiteral("expenses"), QStringLiteral("odometer INTEGER")));
    }
    for (const Index &index : odometer_reading_indexes()) {
        db.run(db.dialect().create_index(index.create_sql));
    }
    if (had_readings) {
        return;
    }
    db.run(QStringLiteral("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
                          "SELECT vehicle_id, date, mileage, 'maintenance', id FROM maintenance "
                          "WHERE mileage IS NOT NULL AND mileage > 0"));
    db.run(QStringLiteral("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
                          "SELECT vehicle_id, date, mileage, 'oil_change', id FROM oil_changes "
                          "WHERE mileage IS NOT NULL AND mileage > 0"));
    db.run(QStringLiteral("INSERT INTO odometer_readings (vehicle_id, date, km, source, source_id) "
                          "SELECT id, substr(CAST(updated_at AS TEXT), 1, 10), current_mileage, 'vehicle', NULL "
                          "FROM vehicles "
                          "WHERE current_mileage IS NOT NULL AND current_mileage > 0 AND updated_at IS NOT NULL"));
}

bool has_odometer_readings(DbConnection &db)
{
    const QStringList expense_columns = sql::table_columns(db, QStringLiteral("expenses"));
    return !sql::table_columns(db, odometer_readings().name).isEmpty() &&
           expense_columns.contains(QLatin1String("litres")) && expense_columns.contains(QLatin1String("odometer"));
}

// Every record of a shared database carries its version and its last
// change, so that a save never overwrites another workstation's edit and the
// others hear of it.
void add_record_tracking(DbConnection &db)
{
    QStringList names;
    for (const Table &table : tables()) {
        names.append(table.name);
    }
    names.append(odometer_readings().name);
    for (const QString &statement : db.dialect().record_tracking(names)) {
        db.run(statement);
    }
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
        // The file takes nothing but the number; a server that cannot take
        // it saves without the version check until the next start.
        {4, true, add_record_tracking},
    };
    return all;
}

int current_version()
{
    return upgrade_steps().isEmpty() ? 0 : upgrade_steps().constLast().version;
}

int file_version(SQLite::Database &db)
{
    return SqliteEngine::borrow(db)->schema_version();
}

QString newer_version_reason()
{
    return QStringLiteral("Файл данных создан более новой версией программы");
}

void create_layout(DbConnection &db, int version)
{
    QStringList after_all_tables;
    for (const Table &table : tables()) {
        const Dialect::TableStatements statements = db.dialect().create_table(table.create_sql);
        db.run(statements.create);
        after_all_tables += statements.after_all_tables;
    }
    for (const QString &statement : after_all_tables) {
        db.run(statement);
    }
    for (const UpgradeStep &step : upgrade_steps()) {
        if (step.version <= version) {
            step.apply(db);
        }
    }
    db.set_schema_version(version);
}

void create_layout(SQLite::Database &db, int version)
{
    create_layout(*SqliteEngine::borrow(db), version);
}

} // namespace schema
