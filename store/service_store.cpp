/*
 * Stores and lists maintenance records, oil changes and equipment for DatabaseManager. Single-row
 * work goes through table_rows; the lists, counts and filter choices are queries run here through
 * sql. Maintenance and oil change writes also hand table_rows a callback that brings the record's
 * odometer reading into line, while equipment has none. A list and its count take their conditions
 * from one shared filter function, so they agree on which rows match. The "all" texts are both the
 * first entry of a choice list and the value that switches the filter off when it comes back.
 */
#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "store/odometer_rows.h"
#include "store/sql.h"
#include "store/table_rows.h"
#include "store/where_clause.h"

#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

// Compared by value with the filter a caller passes, so the text offered in the list and the text
// tested here must stay the same.
const QString all_work_types = fixed_texts::all_filter();
const QString all_statuses = fixed_texts::all_filter();
const QString all_categories = fixed_texts::all_categories_filter();

// The category of an equipment item: its first run of non-space characters.
QString first_word(const QString &name)
{
    // Leading spaces are skipped, so "  Jack 3t" gives "Jack". A name that is empty or all spaces
    // ends with start equal to end and gives an empty text, which get_equipment_categories()
    // leaves out.
    int start = 0;
    while (start < name.size() && name.at(start).isSpace()) {
        ++start;
    }
    int end = start;
    while (end < name.size() && !name.at(end).isSpace()) {
        ++end;
    }
    return name.mid(start, end - start);
}

// QString's own operator< compares UTF-16 units, which puts characters
// beyond the BMP before U+E000..U+FFFF; the lists are in code-point order.
bool code_point_less(const QVector<uint> &left, const QVector<uint> &right)
{
    // U+1F600 is stored as D83D DE00 and would sort before U+E000 by units; by code points it
    // comes after. When one text begins the other, the shorter comes first.
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

// The record's odometer reading follows it: written, changed and removed with it.
table_rows::AlsoWrite reading_of(const QString &table, OdometerSource source)
{
    // Captures by value: the callback is returned and runs after this function's parameters are
    // gone. It works on the connection it is handed rather than opening another. Both tables keep
    // the reading in a column named mileage, so a table without one cannot use this callback.
    return [table, source](DbConnection &db, qint64 id) {
        odometer_rows::follow(db, table, QStringLiteral("mileage"), source, id);
    };
}

const QString maintenance_table = QStringLiteral("maintenance");
const QString oil_changes_table = QStringLiteral("oil_changes");

} // namespace

// ---- maintenance

void DatabaseManager::add_maintenance(const Record &values)
{
    table_rows::add_stamped(*this, maintenance_table, values,
                            reading_of(maintenance_table, OdometerSource::maintenance));
}

namespace {

// Shared by get_maintenance() and count_maintenance(). The conditions name the table by its alias
// m, so a query that uses them must declare that alias. With no vehicle and no type given, nothing
// is added and all rows match.
WhereClause maintenance_filters(const OptionalId &vehicle_id, const OptionalText &work_type)
{
    WhereClause where;
    if (vehicle_id) {
        where.add(QStringLiteral("m.vehicle_id = ?"), *vehicle_id);
    }
    // A null text or the "all" entry adds no condition. An empty text that is not null is still a
    // filter and matches rows whose type is empty.
    if (sql::is_given(work_type) && *work_type != all_work_types) {
        where.add(QStringLiteral("m.work_type = ?"), *work_type);
    }
    return where;
}

// The counterpart for oil changes, used by their list and count alike; its condition needs the
// alias o in the query.
WhereClause oil_change_filters(const OptionalId &vehicle_id)
{
    WhereClause where;
    if (vehicle_id) {
        where.add(QStringLiteral("o.vehicle_id = ?"), *vehicle_id);
    }
    return where;
}

} // namespace

RecordList DatabaseManager::get_maintenance(const OptionalId &vehicle_id, const OptionalText &work_type,
                                            int limit) const
{
    const WhereClause where = maintenance_filters(vehicle_id, work_type);
    // Placeholders are filled by position: the filter values come first and the limit last, as the
    // question marks stand in the query. For vehicle 7 and a limit of 50 the list is 7, 50.
    QVariantList params = where.params();
    // A negative limit would mean "no limit" to SQLite: at most `limit` rows means none.
    params.append(std::max(limit, 0));

    // The local pointer holds the connection while db refers to it; taking the reference straight
    // from connect() would leave nothing to hold it.
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT m.*, v.license_plate FROM maintenance m "
                                     "JOIN vehicles v ON v.id = m.vehicle_id") +
                          where.text() + QStringLiteral(" ORDER BY m.date DESC, m.id ASC LIMIT ?"),
                      params);
}

qint64 DatabaseManager::count_maintenance(const OptionalId &vehicle_id, const OptionalText &work_type) const
{
    // Takes no limit: the result is the number of matching rows, however few get_maintenance()
    // returns at a time.
    const WhereClause where = maintenance_filters(vehicle_id, work_type);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // The same join as the list: a row without its vehicle is not listed.
    return sql::query_value(
               db,
               QStringLiteral("SELECT COUNT(*) FROM maintenance m JOIN vehicles v ON v.id = m.vehicle_id") +
                   where.text(),
               where.params())
        .toLongLong();
}

OptionalRecord DatabaseManager::get_maintenance_by_id(qint64 maintenance_id) const
{
    return table_rows::by_id(*this, QStringLiteral("maintenance"), maintenance_id);
}

bool DatabaseManager::update_maintenance(qint64 maintenance_id, const Record &values)
{
    return table_rows::update_stamped(*this, maintenance_table, maintenance_id, values,
                                      reading_of(maintenance_table, OdometerSource::maintenance));
}

void DatabaseManager::delete_maintenance(qint64 maintenance_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, maintenance_table, maintenance_id, read_version,
                             reading_of(maintenance_table, OdometerSource::maintenance));
}

QStringList DatabaseManager::get_maintenance_work_types() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // BINARY order of UTF-8 text is code-point order.
    const RecordList found =
        sql::query(db, QStringLiteral("SELECT DISTINCT work_type FROM maintenance ORDER BY work_type"));
    // The "all" entry comes first even when the table has no rows, so the list is never empty.
    QStringList types{all_work_types};
    for (const Record &row : found) {
        // Types go in exactly as stored, because the filter compares with "=": trimming or
        // changing case here would offer a choice that matches no row.
        types.append(row.value(QStringLiteral("work_type")).toString());
    }
    return types;
}

// ---- oil changes

void DatabaseManager::add_oil_change(const Record &values)
{
    table_rows::add_stamped(*this, oil_changes_table, values,
                            reading_of(oil_changes_table, OdometerSource::oil_change));
}

RecordList DatabaseManager::get_oil_changes(const OptionalId &vehicle_id, int limit) const
{
    // Built the same way as the maintenance list: filter values first, then the limit. Records of
    // the same date are listed with the lower id first.
    const WhereClause where = oil_change_filters(vehicle_id);
    QVariantList params = where.params();
    // A negative limit would mean "no limit" to SQLite: at most `limit` rows means none.
    params.append(std::max(limit, 0));

    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT o.*, v.license_plate FROM oil_changes o "
                                     "JOIN vehicles v ON v.id = o.vehicle_id") +
                          where.text() + QStringLiteral(" ORDER BY o.date DESC, o.id ASC LIMIT ?"),
                      params);
}

qint64 DatabaseManager::count_oil_changes(const OptionalId &vehicle_id) const
{
    // The inner join matters here too: it keeps the count equal to the rows get_oil_changes() can
    // list.
    const WhereClause where = oil_change_filters(vehicle_id);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query_value(
               db,
               QStringLiteral("SELECT COUNT(*) FROM oil_changes o JOIN vehicles v ON v.id = o.vehicle_id") +
                   where.text(),
               where.params())
        .toLongLong();
}

OptionalRecord DatabaseManager::get_oil_change_by_id(qint64 oil_change_id) const
{
    return table_rows::by_id(*this, QStringLiteral("oil_changes"), oil_change_id);
}

bool DatabaseManager::update_oil_change(qint64 oil_change_id, const Record &values)
{
    return table_rows::update_stamped(*this, oil_changes_table, oil_change_id, values,
                                      reading_of(oil_changes_table, OdometerSource::oil_change));
}

void DatabaseManager::delete_oil_change(qint64 oil_change_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, oil_changes_table, oil_change_id, read_version,
                             reading_of(oil_changes_table, OdometerSource::oil_change));
}

// ---- equipment

void DatabaseManager::add_equipment(const Record &values)
{
    // No odometer callback here or in the update and delete below: equipment rows feed no
    // readings.
    table_rows::add_stamped(*this, QStringLiteral("equipment"), values);
}

RecordList DatabaseManager::get_equipment(const OptionalText &status, const OptionalId &vehicle_id,
                                          const OptionalText &category) const
{
    // Opened before the filters are built, unlike in the lists above, because the category
    // condition is worded by the connection's dialect.
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    WhereClause where;
    if (sql::is_given(status) && *status != all_statuses) {
        where.add(QStringLiteral("e.status = ?"), *status);
    }
    // The query joins vehicles with LEFT JOIN, so equipment that belongs to no vehicle is listed
    // with a NULL license_plate. Giving a vehicle here drops those rows, since NULL equals
    // nothing.
    if (vehicle_id) {
        where.add(QStringLiteral("e.vehicle_id = ?"), *vehicle_id);
    }
    if (sql::is_given(category) && *category != all_categories) {
        // A prefix match: Latin letters fold case, and "%" or "_" typed into
        // a category act as wildcards. The text is still bound.
        where.add(db.dialect().starts_with(QStringLiteral("e.item_name")), *category);
    }

    // Newest first among equal priorities; the id breaks ties within a second.
    return sql::query(db,
                      QStringLiteral("SELECT e.*, v.license_plate FROM equipment e "
                                     "LEFT JOIN vehicles v ON v.id = e.vehicle_id") +
                          where.text() + QStringLiteral(" ORDER BY e.priority ASC, e.created_at DESC, e.id DESC"),
                      where.params());
}

OptionalRecord DatabaseManager::get_equipment_by_id(qint64 equipment_id) const
{
    return table_rows::by_id(*this, QStringLiteral("equipment"), equipment_id);
}

bool DatabaseManager::update_equipment(qint64 equipment_id, const Record &values)
{
    return table_rows::update_stamped(*this, QStringLiteral("equipment"), equipment_id, values);
}

void DatabaseManager::delete_equipment(qint64 equipment_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, QStringLiteral("equipment"), equipment_id, read_version);
}

QStringList DatabaseManager::get_equipment_categories() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // Fetches whole item names, which are distinct while their first words need not be. Finding
    // the category, removing repeats and sorting therefore happen below: "Jack 3t", "Jack 5t" and
    // "Belt" give the "all" entry, "Belt", "Jack".
    const RecordList names = sql::query(db, QStringLiteral("SELECT DISTINCT item_name FROM equipment"));

    QSet<QString> seen;
    QVector<std::pair<QVector<uint>, QString>> categories;
    for (const Record &row : names) {
        const QString category = first_word(row.value(QStringLiteral("item_name")).toString());
        // The comparison is case-sensitive, so "Jack" and "jack" stay two categories.
        if (category.isEmpty() || seen.contains(category)) {
            continue;
        }
        seen.insert(category);
        // The code points are kept beside the text so that sorting does not convert both sides
        // again at each comparison.
        categories.append({category.toUcs4(), category});
    }
    std::sort(categories.begin(), categories.end(),
              [](const auto &left, const auto &right) { return code_point_less(left.first, right.first); });

    // Added after sorting, so that the "all" entry stays first whatever its letters are.
    QStringList result{all_categories};
    for (const auto &entry : categories) {
        result.append(entry.second);
    }
    return result;
}
