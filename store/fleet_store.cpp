#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/db_statement.h"
#include "store/db_transaction.h"
#include "store/fleet_removal.h"
#include "store/odometer_rows.h"
#include "store/sql.h"
#include "store/table_rows.h"

#include <QHash>

#include <memory>
#include <stdexcept>

// Vehicles, drivers and the assignment history. `vehicles.driver_id` is the
// current driver and is kept in step with the assignments by every write here.
// Own stamps are local time (Clock); stamps the database writes itself
// (CURRENT_TIMESTAMP, date('now')) are UTC.

namespace {

const QString vehicles_table = QStringLiteral("vehicles");
const QString drivers_table = QStringLiteral("drivers");
const QString assignments_table = QStringLiteral("driver_vehicle_assignment");
const QString driver_column = QStringLiteral("driver_id");
const QString vehicle_column = QStringLiteral("vehicle_id");
const QString end_column = QStringLiteral("unassignment_date");
const QString created_column = QStringLiteral("created_at");
const QString updated_column = QStringLiteral("updated_at");
const QString mileage_column = QStringLiteral("current_mileage");

QVariant id_param(const OptionalId &id)
{
    return id ? QVariant(static_cast<qlonglong>(*id)) : QVariant();
}

bool is_blank(const QVariant &value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// An id as the database holds it; anything that is not a number is no id.
OptionalId stored_id(const QVariant &value)
{
    if (is_blank(value)) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong id = value.toLongLong(&ok);
    return ok ? OptionalId(id) : std::nullopt;
}

// Reads an id column of a write map and puts it back as an integer, or as
// null when it is null or empty text, so "no driver" is always stored as null.
// Returns whether the map names the column at all.
bool take_id(Record &values, const QString &column, OptionalId &id)
{
    const auto it = values.find(column);
    if (it == values.end()) {
        id = std::nullopt;
        return false;
    }
    if (is_blank(*it)) {
        id = std::nullopt;
    } else {
        bool ok = false;
        const qlonglong number = it->toLongLong(&ok);
        if (!ok) {
            throw std::invalid_argument(
                QStringLiteral("%1 is not an id: %2").arg(column, it->toString()).toUtf8().toStdString());
        }
        id = number;
    }
    *it = id_param(id);
    return true;
}

// An empty end date means "still current": store it as null, the one marker
// of a current assignment. Returns whether the map names the column.
bool take_end_date(Record &values)
{
    const auto it = values.find(end_column);
    if (it == values.end()) {
        return false;
    }
    if (is_blank(*it)) {
        *it = QVariant();
    }
    return true;
}

QString date_of(const QString &stamp)
{
    return stamp.left(10);
}

void set_vehicle_driver_utc(DbConnection &db, const QVariant &vehicle_id, const OptionalId &driver_id)
{
    sql::execute(db,
                 QStringLiteral("UPDATE vehicles SET driver_id = ?, updated_at = ") + db.dialect().now_stamp() +
                     QStringLiteral(" WHERE id = ?"),
                 {id_param(driver_id), vehicle_id});
}

// Frees the vehicle only while it still names `driver_id`: a vehicle that
// another driver has taken over meanwhile keeps its driver.
void release_vehicle_utc(DbConnection &db, const QVariant &vehicle_id, const OptionalId &driver_id)
{
    if (!driver_id) {
        return;
    }
    sql::execute(db,
                 QStringLiteral("UPDATE vehicles SET driver_id = NULL, updated_at = ") + db.dialect().now_stamp() +
                     QStringLiteral(" "
                                    "WHERE id = ? AND driver_id = ?"),
                 {vehicle_id, id_param(driver_id)});
}

// A removed vehicle or driver is gone for its edit dialog, as a missing row is.
// The row stays locked until the commit: a removal by another workstation
// cannot come between this look and the write that follows it.
bool is_active_row(DbConnection &db, const QString &table, const QVariant &id)
{
    return sql::query_value(
               db, QStringLiteral("SELECT is_active FROM \"%1\" WHERE id = ?").arg(table) + db.dialect().lock_rows(),
               {id})
               .toLongLong() == 1;
}

// Ends the vehicle's first current assignment (lowest id); any further
// current ones stay open. With `driver_id`, that driver's first current
// assignment on the vehicle goes first: on a shared vehicle, the driver who
// leaves is the one whose assignment ends. Without a local date the
// database's own (UTC) date ends it.
void end_first_current_assignment(DbConnection &db, const QVariant &vehicle_id, const OptionalText &local_date,
                                  const OptionalId &driver_id = std::nullopt)
{
    const QString end_date = local_date ? QStringLiteral("?") : db.dialect().today();
    QVariantList params;
    if (local_date) {
        params.append(*local_date);
    }
    params.append(vehicle_id);
    QString order = QStringLiteral("id");
    if (driver_id) {
        order = QStringLiteral("driver_id = ? DESC, id");
        params.append(id_param(driver_id));
    }
    sql::execute(db,
                 QStringLiteral("UPDATE driver_vehicle_assignment SET unassignment_date = %1, "
                                "updated_at = %3 WHERE id = ("
                                "SELECT id FROM driver_vehicle_assignment "
                                "WHERE vehicle_id = ? AND unassignment_date IS NULL ORDER BY %2 LIMIT 1)")
                     .arg(end_date, order, db.dialect().now_stamp()),
                 params);
}

// The assignment the vehicle dialog's choice of driver creates, stamped now.
void insert_automatic_assignment(DbConnection &db, const OptionalId &driver_id, const QVariant &vehicle_id,
                                 const QString &date, const QString &notes)
{
    const QString stamp = Clock::now_stamp();
    sql::insert_row(db, assignments_table,
                    Record{{driver_column, id_param(driver_id)},
                           {vehicle_column, vehicle_id},
                           {QStringLiteral("assignment_date"), date},
                           {QStringLiteral("notes"), notes},
                           {created_column, stamp},
                           {updated_column, stamp}});
}

} // namespace

// ---- vehicles

qint64 DatabaseManager::add_vehicle(const Record &values)
{
    const QString stamp = Clock::now_stamp();
    Record row = values;
    OptionalId driver_id;
    take_id(row, driver_column, driver_id);
    row.insert(created_column, stamp);
    row.insert(updated_column, stamp);

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    const qint64 vehicle_id = sql::insert_row(db, vehicles_table, row);
    odometer_rows::record(db, static_cast<qlonglong>(vehicle_id), date_of(stamp), row.value(mileage_column),
                          OdometerSource::vehicle);
    if (driver_id) {
        const QVariant id = static_cast<qlonglong>(vehicle_id);
        insert_automatic_assignment(db, driver_id, id, date_of(stamp),
                                    QStringLiteral("Автоматическое назначение при создании ТС"));
        set_vehicle_driver_utc(db, id, driver_id);
    }
    transaction.commit();
    return vehicle_id;
}

RecordList DatabaseManager::get_all_vehicles() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db, QStringLiteral("SELECT v.*, d.full_name AS driver_name FROM vehicles v "
                                         "LEFT JOIN drivers d ON d.id = v.driver_id "
                                         "WHERE v.is_active = 1 ORDER BY v.license_plate"));
}

OptionalRecord DatabaseManager::get_vehicle_by_id(qint64 vehicle_id) const
{
    return table_rows::by_id(*this, vehicles_table, vehicle_id);
}

bool DatabaseManager::update_vehicle(qint64 vehicle_id, const Record &values)
{
    const QString stamp = Clock::now_stamp();
    const QString today = date_of(stamp);
    const QVariant id = static_cast<qlonglong>(vehicle_id);
    Record row = values;
    OptionalId new_driver;
    take_id(row, driver_column, new_driver);
    row.insert(updated_column, stamp);

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Immediate: the driver read below must still hold when the writes follow.
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::check_columns(db, vehicles_table, row);
    if (!is_active_row(db, vehicles_table, id)) {
        // Removed meanwhile (or never there): writing would give a removed
        // vehicle a driver and a current assignment again.
        return false;
    }
    const OptionalRecord before = sql::query_one(
        db, QStringLiteral("SELECT driver_id, current_mileage FROM vehicles WHERE id = ?") + db.dialect().lock_rows(),
        {id});
    const OptionalId old_driver = before ? stored_id(before->value(driver_column)) : std::nullopt;
    const bool driver_changes = new_driver != old_driver;
    if (driver_changes) {
        // A map without driver_id means "no driver": the column must follow
        // the ended assignment, not keep naming the old driver.
        row.insert(driver_column, id_param(new_driver));
    }
    if (sql::update_row(db, vehicles_table, vehicle_id, row) == 0) {
        return false; // gone meanwhile: the assignments stay as they are
    }
    // A new "Текущий пробег" is a reading of the day.
    if (row.contains(mileage_column) && before &&
        row.value(mileage_column).toLongLong() != before->value(mileage_column).toLongLong()) {
        odometer_rows::record(db, id, today, row.value(mileage_column), OdometerSource::vehicle);
    }

    if (driver_changes) {
        if (old_driver) {
            end_first_current_assignment(db, id, today, old_driver);
        }
        if (new_driver) {
            const OptionalRecord same_day =
                sql::query_one(db,
                               QStringLiteral("SELECT id, unassignment_date FROM driver_vehicle_assignment "
                                              "WHERE driver_id = ? AND vehicle_id = ? AND assignment_date = ?"),
                               {id_param(new_driver), id, today});
            if (!same_day) {
                insert_automatic_assignment(db, new_driver, id, today,
                                            QStringLiteral("Автоматическое назначение при редактировании ТС"));
            } else if (!same_day->value(end_column).isNull()) {
                // The driver is set back on the day their assignment began
                // (a corrected mistake): that assignment simply goes on.
                sql::execute(db,
                             QStringLiteral("UPDATE driver_vehicle_assignment "
                                            "SET unassignment_date = NULL, updated_at = ? WHERE id = ?"),
                             {Clock::now_stamp(), same_day->value(QStringLiteral("id"))});
            }
        }
    }
    transaction.commit();
    return true;
}

void fleet_removal::remove_vehicle(DbConnection &db, const QVariant &vehicle_id)
{
    end_first_current_assignment(db, vehicle_id, std::nullopt);
    sql::execute(db,
                 QStringLiteral("UPDATE vehicles SET is_active = 0, driver_id = NULL, updated_at = ") +
                     db.dialect().now_stamp() + QStringLiteral(" WHERE id = ?"),
                 {vehicle_id});
}

void fleet_removal::remove_driver(DbConnection &db, const QVariant &driver_id)
{
    // Only the vehicles that name the removed driver lose their driver; one
    // that another driver has taken over (a shared vehicle) keeps that driver.
    sql::execute(db,
                 QStringLiteral("UPDATE vehicles SET driver_id = NULL, updated_at = ") + db.dialect().now_stamp() +
                     QStringLiteral(" WHERE driver_id = ?"),
                 {driver_id});
    sql::execute(db,
                 QStringLiteral("UPDATE driver_vehicle_assignment SET unassignment_date = ") + db.dialect().today() +
                     QStringLiteral(", updated_at = ") + db.dialect().now_stamp() +
                     QStringLiteral(" WHERE driver_id = ? AND unassignment_date IS NULL"),
                 {driver_id});
    sql::execute(db,
                 QStringLiteral("UPDATE drivers SET is_active = 0, updated_at = ") + db.dialect().now_stamp() +
                     QStringLiteral(" WHERE id = ?"),
                 {driver_id});
}

void DatabaseManager::delete_vehicle(qint64 vehicle_id, const QVariant &read_version)
{
    const QVariant id = static_cast<qlonglong>(vehicle_id);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    // A removed vehicle keeps its row: one out of the register is gone too.
    sql::check_version(db, vehicles_table, vehicle_id, read_version, QStringLiteral("is_active"));
    fleet_removal::remove_vehicle(db, id);
    transaction.commit();
}

namespace {

RecordList removed_rows(const DatabaseManager &store, const QString &table, const QString &order)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    return sql::query(db, QStringLiteral("SELECT * FROM \"%1\" WHERE is_active = 0 ORDER BY %2").arg(table, order));
}

// Back into the register; the rows that name it never left it.
bool restore_row(const DatabaseManager &store, const QString &table, qint64 id)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    return sql::execute(db,
                        QStringLiteral("UPDATE \"%1\" SET is_active = 1, updated_at = ? WHERE id = ? AND is_active = 0")
                            .arg(table),
                        {Clock::now_stamp(), static_cast<qlonglong>(id)}) > 0;
}

} // namespace

RecordList DatabaseManager::get_removed_vehicles() const
{
    return removed_rows(*this, vehicles_table, QStringLiteral("license_plate"));
}

bool DatabaseManager::restore_vehicle(qint64 vehicle_id)
{
    return restore_row(*this, vehicles_table, vehicle_id);
}

// ---- drivers

void DatabaseManager::add_driver(const Record &values)
{
    table_rows::add_stamped(*this, drivers_table, values);
}

RecordList DatabaseManager::get_all_drivers() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db, QStringLiteral("SELECT * FROM drivers WHERE is_active = 1 ORDER BY full_name"));
}

OptionalRecord DatabaseManager::get_driver_by_id(qint64 driver_id) const
{
    return table_rows::by_id(*this, drivers_table, driver_id);
}

bool DatabaseManager::update_driver(qint64 driver_id, const Record &values)
{
    Record row = values;
    row.insert(updated_column, Clock::now_stamp());

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    // A removed driver is not brought back by an edit that was open meanwhile.
    sql::check_columns(db, drivers_table, row);
    if (!is_active_row(db, drivers_table, static_cast<qlonglong>(driver_id))) {
        return false;
    }
    sql::update_row(db, drivers_table, driver_id, row);
    transaction.commit();
    return true;
}

void DatabaseManager::delete_driver(qint64 driver_id, const QVariant &read_version)
{
    const QVariant id = static_cast<qlonglong>(driver_id);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::check_version(db, drivers_table, driver_id, read_version, QStringLiteral("is_active"));
    fleet_removal::remove_driver(db, id);
    transaction.commit();
}

RecordList DatabaseManager::get_removed_drivers() const
{
    return removed_rows(*this, drivers_table, QStringLiteral("full_name"));
}

bool DatabaseManager::restore_driver(qint64 driver_id)
{
    return restore_row(*this, drivers_table, driver_id);
}

// ---- assignments

void DatabaseManager::add_assignment(const Record &values)
{
    const QString stamp = Clock::now_stamp();
    Record row = values;
    OptionalId driver_id;
    OptionalId vehicle_id;
    take_id(row, driver_column, driver_id);
    take_id(row, vehicle_column, vehicle_id);
    take_end_date(row);
    const bool current = row.value(end_column).isNull();
    row.insert(created_column, stamp);
    row.insert(updated_column, stamp);

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::insert_row(db, assignments_table, row);
    if (current && vehicle_id) {
        set_vehicle_driver_utc(db, id_param(vehicle_id), driver_id);
    }
    transaction.commit();
}

namespace {

// The whole assignment history, newest first, with the driver's name and
// the plate: get_assignments and get_assignment_listing read the same rows.
QString assignment_history_sql()
{
    return QStringLiteral("SELECT a.*, d.full_name AS driver_name, v.license_plate "
                          "FROM driver_vehicle_assignment a "
                          "LEFT JOIN drivers d ON d.id = a.driver_id "
                          "LEFT JOIN vehicles v ON v.id = a.vehicle_id "
                          "ORDER BY a.assignment_date DESC, a.id DESC");
}

} // namespace

RecordList DatabaseManager::get_assignments() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db, assignment_history_sql());
}

QVector<AssignmentListing> DatabaseManager::get_assignment_listing() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const std::unique_ptr<DbStatement> statement = db.prepare(assignment_history_sql());
    QVector<AssignmentListing> rows;
    if (!statement->step()) {
        return rows;
    }
    // The columns by their names in the result, as get_assignments keys them
    // (the last of a name, as its map keeps it).
    QHash<QString, int> columns;
    for (int index = 0; index < statement->column_count(); ++index) {
        columns.insert(statement->column_name(index), index);
    }
    const int id = columns.value(QStringLiteral("id"), -1);
    const int driver_name = columns.value(QStringLiteral("driver_name"), -1);
    const int license_plate = columns.value(QStringLiteral("license_plate"), -1);
    const int assignment_date = columns.value(QStringLiteral("assignment_date"), -1);
    const int unassignment_date = columns.value(QStringLiteral("unassignment_date"), -1);
    const int notes = columns.value(QStringLiteral("notes"), -1);
    const int row_version = columns.value(sql::row_version_column, -1);
    // Through the values' own types, so a text reads as get_assignments
    // gives it whatever the column holds.
    const auto text = [&](int index) {
        const QVariant value = index < 0 ? QVariant() : statement->value(index);
        return value.isNull() ? QString() : value.toString();
    };
    do {
        AssignmentListing row;
        row.id = statement->value(id).toLongLong();
        row.driver_name = text(driver_name);
        row.license_plate = text(license_plate);
        row.assignment_date = text(assignment_date);
        row.unassignment_date = text(unassignment_date);
        row.notes = text(notes);
        if (row_version >= 0) {
            row.row_version = statement->value(row_version);
        }
        rows.append(row);
    } while (statement->step());
    return rows;
}

OptionalRecord DatabaseManager::get_assignment_by_id(qint64 assignment_id) const
{
    return table_rows::by_id(*this, assignments_table, assignment_id);
}

bool DatabaseManager::update_assignment(qint64 assignment_id, const Record &values)
{
    Record row = values;
    OptionalId given_driver;
    OptionalId given_vehicle;
    const bool driver_given = take_id(row, driver_column, given_driver);
    const bool vehicle_given = take_id(row, vehicle_column, given_vehicle);
    const bool end_given = take_end_date(row);
    row.insert(updated_column, Clock::now_stamp());

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    // Locked until the commit: a second workstation's edit of the same
    // assignment reads what this one leaves, not what both started from.
    const OptionalRecord stored = sql::query_one(
        db, QStringLiteral("SELECT * FROM driver_vehicle_assignment WHERE id = ?") + db.dialect().lock_rows(),
        {static_cast<qlonglong>(assignment_id)});
    if (!stored) {
        return false;
    }
    sql::update_row(db, assignments_table, assignment_id, row);

    const OptionalId old_vehicle = stored_id(stored->value(vehicle_column));
    const OptionalId old_driver = stored_id(stored->value(driver_column));
    const bool was_current = stored->value(end_column).isNull();
    const OptionalId vehicle_id = vehicle_given ? given_vehicle : old_vehicle;
    const OptionalId driver_id = driver_given ? given_driver : old_driver;
    // An edit that leaves the end date out keeps the stored one.
    const bool current = end_given ? row.value(end_column).isNull() : was_current;

    // The vehicle this assignment was current on lets its driver go when the
    // assignment ends, moves or changes driver; only while the vehicle still
    // names that driver. An old assignment corrected leaves every vehicle alone.
    const bool leaves = !current || vehicle_id != old_vehicle || driver_id != old_driver;
    if (was_current && leaves && old_vehicle) {
        release_vehicle_utc(db, id_param(old_vehicle), old_driver);
    }
    if (current && vehicle_id) {
        set_vehicle_driver_utc(db, id_param(vehicle_id), driver_id);
    }
    transaction.commit();
    return true;
}

void DatabaseManager::delete_assignment(qint64 assignment_id, const QVariant &read_version)
{
    const QVariant id = static_cast<qlonglong>(assignment_id);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    sql::check_version(db, assignments_table, assignment_id, read_version);
    const OptionalRecord stored = sql::query_one(
        db,
        QStringLiteral("SELECT driver_id, vehicle_id, unassignment_date FROM driver_vehicle_assignment WHERE id = ?") +
            db.dialect().lock_rows(),
        {id});
    if (stored && stored->value(end_column).isNull()) {
        release_vehicle_utc(db, stored->value(vehicle_column), stored_id(stored->value(driver_column)));
    }
    sql::execute(db, QStringLiteral("DELETE FROM driver_vehicle_assignment WHERE id = ?"), {id});
    transaction.commit();
}
