/*
 * Keeps readings tied to the records they came from through source and source_id. replace() is
 * remove() followed by record(), while follow() reads the record's current row and passes it to
 * replace(), or calls remove() when there is none. No transaction is opened here, so the caller's
 * must span the delete and the insert.
 */
#include "store/odometer_rows.h"

#include "domain/clock.h"
#include "store/sql.h"

namespace odometer_rows {

void record(DbConnection &db, const QVariant &vehicle_id, const QString &date, const QVariant &km,
            OdometerSource source, const QVariant &source_id)
{
    bool ok = false;
    const qlonglong value = km.toLongLong(&ok);
    // Unusable input is skipped in silence: "abc" fails the conversion, 0 and -5 fail the range
    // test, and no row is written.
    if (vehicle_id.isNull() || km.isNull() || !ok || value <= 0 || date.isEmpty()) {
        return;
    }
    sql::insert_row(db, QStringLiteral("odometer_readings"),
                    {{QStringLiteral("vehicle_id"), vehicle_id},
                     {QStringLiteral("date"), date},
                     {QStringLiteral("km"), value},
                     {QStringLiteral("source"), odometer_source::code(source)},
                     {QStringLiteral("source_id"), source_id},
                     {QStringLiteral("created_at"), Clock::now_stamp()}});
}

void replace(DbConnection &db, const QVariant &vehicle_id, const QString &date, const QVariant &km,
             OdometerSource source, qint64 source_id)
{
    // Deleting first means a record whose km was cleared ends with no reading instead of its old
    // one.
    remove(db, source, source_id);
    record(db, vehicle_id, date, km, source, static_cast<qlonglong>(source_id));
}

void remove(DbConnection &db, OdometerSource source, qint64 source_id)
{
    sql::execute(db, QStringLiteral("DELETE FROM odometer_readings WHERE source = ? AND source_id = ?"),
                 {odometer_source::code(source), static_cast<qlonglong>(source_id)});
}

void follow(DbConnection &db, const QString &table, const QString &km_column, OdometerSource source, qint64 source_id)
{
    // Table and column names cannot be bound as parameters, so they are quoted into the text; the
    // id is bound.
    const OptionalRecord row = sql::query_one(
        db, QStringLiteral("SELECT vehicle_id, date, \"%1\" AS km FROM \"%2\" WHERE id = ?").arg(km_column, table),
        {static_cast<qlonglong>(source_id)});
    if (!row) {
        remove(db, source, source_id);
        return;
    }
    replace(db, row->value(QStringLiteral("vehicle_id")), row->value(QStringLiteral("date")).toString(),
            row->value(QStringLiteral("km")), source, source_id);
}

} // namespace odometer_rows
