#pragma once

#include "tests/support/store_fixture.h"

#include <QString>
#include <QVariant>

#include <string>

namespace fleet_test {

// The pinned local clock of StoreFixture.
inline const char *const local_now = "2024-03-15 12:00:00";
inline const char *const local_today = "2024-03-15";

inline std::string text(const QVariant &value)
{
    return value.isNull() ? std::string("<null>") : value.toString().toStdString();
}

inline QVariant id_value(qint64 id)
{
    return QVariant(static_cast<qlonglong>(id));
}

// Builders and read-backs shared by the fleet tests.
class FleetFixture : public StoreFixture
{
protected:
    static Record vehicle_values(const QString &plate, const QVariant &driver_id = QVariant())
    {
        return Record{{QStringLiteral("license_plate"), plate},
                      {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                      {QStringLiteral("model"), QStringLiteral("5490")},
                      {QStringLiteral("driver_id"), driver_id}};
    }

    qint64 add_driver(const QString &name)
    {
        db->add_driver(Record{{QStringLiteral("full_name"), name}});
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    qint64 add_vehicle(const QString &plate, const QVariant &driver_id = QVariant())
    {
        return db->add_vehicle(vehicle_values(plate, driver_id));
    }

    Record vehicle(qint64 id) { return db->get_vehicle_by_id(id).value_or(Record()); }
    Record driver(qint64 id) { return db->get_driver_by_id(id).value_or(Record()); }

    RecordList assignments_of_vehicle(qint64 vehicle_id)
    {
        return rows(QStringLiteral("SELECT * FROM driver_vehicle_assignment WHERE vehicle_id = ? ORDER BY id"),
                    {id_value(vehicle_id)});
    }

    qlonglong count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
    }

    // The database's own clock (UTC), as the store's SQL stamps read it.
    QString utc_now() { return scalar(QStringLiteral("SELECT ") + db->connect()->dialect().now_stamp()).toString(); }
    QString utc_today() { return scalar(QStringLiteral("SELECT ") + db->connect()->dialect().today()).toString(); }

    // A trigger that makes the next matching write fail, to prove that the
    // steps before it are rolled back with it.
    void fail_on(const QString &when_on_table)
    {
        if (!on_server()) {
            exec_sql(QStringLiteral("CREATE TRIGGER fail_step %1 BEGIN SELECT RAISE(ABORT, 'step refused'); END")
                         .arg(when_on_table));
            return;
        }
        // The same trigger in the server's words: a function that raises, run for each row.
        const QStringList parts = when_on_table.split(QStringLiteral(" WHEN "));
        exec_sql(QStringLiteral("CREATE FUNCTION fail_step() RETURNS trigger LANGUAGE plpgsql AS "
                                "$body$ BEGIN RAISE EXCEPTION 'step refused'; END $body$"));
        const QString condition = parts.size() > 1 ? QStringLiteral(" WHEN (%1)").arg(parts.at(1)) : QString();
        exec_sql(QStringLiteral("CREATE TRIGGER fail_step %1 FOR EACH ROW%2 EXECUTE FUNCTION fail_step()")
                     .arg(parts.at(0), condition));
    }
};

} // namespace fleet_test

// A stamp written by CURRENT_TIMESTAMP during the operation lies between two
// readings of the database clock taken around it.
#define EXPECT_UTC_BETWEEN(value, before, after)                                                                       \
    do {                                                                                                               \
        const QString stamp_ = (value).toString();                                                                     \
        EXPECT_GE(stamp_, (before)) << stamp_.toStdString();                                                           \
        EXPECT_LE(stamp_, (after)) << stamp_.toStdString();                                                            \
    } while (false)
