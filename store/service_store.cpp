#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/sql.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Transaction.h>

#include <QSet>
#include <QVector>

#include <algorithm>

namespace {

const QString all_work_types = QStringLiteral("Все");
const QString all_statuses = QStringLiteral("Все");
const QString all_categories = QStringLiteral("Все категории");

// Both stamps of the service registers are the program's own local time.
void insert_stamped(const DatabaseManager &store, const QString &table, Record values)
{
    SQLite::Database db = store.get_connection();
    SQLite::Transaction transaction(db);
    const QString stamp = Clock::now_stamp();
    values.insert(QStringLiteral("created_at"), stamp);
    values.insert(QStringLiteral("updated_at"), stamp);
    sql::insert_row(db, table, values);
    transaction.commit();
}

void update_stamped(const DatabaseManager &store, const QString &table, qint64 id, Record values)
{
    SQLite::Database db = store.get_connection();
    SQLite::Transaction transaction(db);
    values.insert(QStringLiteral("updated_at"), Clock::now_stamp());
    sql::update_row(db, table, id, values);
    transaction.commit();
}

void delete_by_id(const DatabaseManager &store, const QString &table, qint64 id)
{
    SQLite::Database db = store.get_connection();
    SQLite::Transaction transaction(db);
    sql::execute(db, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id});
    transaction.commit();
}

OptionalRecord row_by_id(const DatabaseManager &store, const QString &table, qint64 id)
{
    SQLite::Database db = store.get_connection();
    return sql::query_one(db, QStringLiteral("SELECT * FROM %1 WHERE id = ?").arg(table), {id});
}

// The category of an equipment item: its first run of non-space characters.
QString first_word(const QString &name)
{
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
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

QString where_clause(const QStringList &conditions)
{
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

} // namespace

// ---- maintenance

void DatabaseManager::add_maintenance(const Record &values)
{
    insert_stamped(*this, QStringLiteral("maintenance"), values);
}

RecordList DatabaseManager::get_maintenance(const OptionalId &vehicle_id, const OptionalText &work_type,
                                            int limit) const
{
    QStringList conditions;
    QVariantList params;
    if (vehicle_id) {
        conditions.append(QStringLiteral("m.vehicle_id = ?"));
        params.append(*vehicle_id);
    }
    if (sql::is_given(work_type) && *work_type != all_work_types) {
        conditions.append(QStringLiteral("m.work_type = ?"));
        params.append(*work_type);
    }
    params.append(limit);

    SQLite::Database db = get_connection();
    return sql::query(db,
                      QStringLiteral("SELECT m.*, v.license_plate FROM maintenance m "
                                     "JOIN vehicles v ON v.id = m.vehicle_id") +
                          where_clause(conditions) + QStringLiteral(" ORDER BY m.date DESC, m.id ASC LIMIT ?"),
                      params);
}

OptionalRecord DatabaseManager::get_maintenance_by_id(qint64 maintenance_id) const
{
    return row_by_id(*this, QStringLiteral("maintenance"), maintenance_id);
}

void DatabaseManager::update_maintenance(qint64 maintenance_id, const Record &values)
{
    update_stamped(*this, QStringLiteral("maintenance"), maintenance_id, values);
}

void DatabaseManager::delete_maintenance(qint64 maintenance_id)
{
    delete_by_id(*this, QStringLiteral("maintenance"), maintenance_id);
}

QStringList DatabaseManager::get_maintenance_work_types() const
{
    SQLite::Database db = get_connection();
    // BINARY order of UTF-8 text is code-point order.
    const RecordList found =
        sql::query(db, QStringLiteral("SELECT DISTINCT work_type FROM maintenance ORDER BY work_type"));
    QStringList types{all_work_types};
    for (const Record &row : found) {
        types.append(row.value(QStringLiteral("work_type")).toString());
    }
    return types;
}

// ---- oil changes

void DatabaseManager::add_oil_change(const Record &values)
{
    insert_stamped(*this, QStringLiteral("oil_changes"), values);
}

RecordList DatabaseManager::get_oil_changes(const OptionalId &vehicle_id, int limit) const
{
    QStringList conditions;
    QVariantList params;
    if (vehicle_id) {
        conditions.append(QStringLiteral("o.vehicle_id = ?"));
        params.append(*vehicle_id);
    }
    params.append(limit);

    SQLite::Database db = get_connection();
    return sql::query(db,
                      QStringLiteral("SELECT o.*, v.license_plate FROM oil_changes o "
                                     "JOIN vehicles v ON v.id = o.vehicle_id") +
                          where_clause(conditions) + QStringLiteral(" ORDER BY o.date DESC, o.id ASC LIMIT ?"),
                      params);
}

OptionalRecord DatabaseManager::get_oil_change_by_id(qint64 oil_change_id) const
{
    return row_by_id(*this, QStringLiteral("oil_changes"), oil_change_id);
}

void DatabaseManager::update_oil_change(qint64 oil_change_id, const Record &values)
{
    update_stamped(*this, QStringLiteral("oil_changes"), oil_change_id, values);
}

void DatabaseManager::delete_oil_change(qint64 oil_change_id)
{
    delete_by_id(*this, QStringLiteral("oil_changes"), oil_change_id);
}

// ---- equipment

void DatabaseManager::add_equipment(const Record &values)
{
    insert_stamped(*this, QStringLiteral("equipment"), values);
}

RecordList DatabaseManager::get_equipment(const OptionalText &status, const OptionalId &vehicle_id,
                                          const OptionalText &category) const
{
    QStringList conditions;
    QVariantList params;
    if (sql::is_given(status) && *status != all_statuses) {
        conditions.append(QStringLiteral("e.status = ?"));
        params.append(*status);
    }
    if (vehicle_id) {
        conditions.append(QStringLiteral("e.vehicle_id = ?"));
        params.append(*vehicle_id);
    }
    if (sql::is_given(category) && *category != all_categories) {
        // A prefix match by LIKE: Latin letters fold case, and "%" or "_"
        // typed into a category act as wildcards. The text is still bound.
        conditions.append(QStringLiteral("e.item_name LIKE ? || '%'"));
        params.append(*category);
    }

    SQLite::Database db = get_connection();
    // Newest first among equal priorities; the id breaks ties within a second.
    return sql::query(db,
                      QStringLiteral("SELECT e.*, v.license_plate FROM equipment e "
                                     "LEFT JOIN vehicles v ON v.id = e.vehicle_id") +
                          where_clause(conditions) +
                          QStringLiteral(" ORDER BY e.priority ASC, e.created_at DESC, e.id DESC"),
                      params);
}

OptionalRecord DatabaseManager::get_equipment_by_id(qint64 equipment_id) const
{
    return row_by_id(*this, QStringLiteral("equipment"), equipment_id);
}

void DatabaseManager::update_equipment(qint64 equipment_id, const Record &values)
{
    update_stamped(*this, QStringLiteral("equipment"), equipment_id, values);
}

void DatabaseManager::delete_equipment(qint64 equipment_id)
{
    delete_by_id(*this, QStringLiteral("equipment"), equipment_id);
}

QStringList DatabaseManager::get_equipment_categories() const
{
    SQLite::Database db = get_connection();
    const RecordList names = sql::query(db, QStringLiteral("SELECT DISTINCT item_name FROM equipment"));

    QSet<QString> seen;
    QVector<std::pair<QVector<uint>, QString>> categories;
    for (const Record &row : names) {
        const QString category = first_word(row.value(QStringLiteral("item_name")).toString());
        if (category.isEmpty() || seen.contains(category)) {
            continue;
        }
        seen.insert(category);
        categories.append({category.toUcs4(), category});
    }
    std::sort(categories.begin(), categories.end(),
              [](const auto &left, const auto &right) { return code_point_less(left.first, right.first); });

    QStringList result{all_categories};
    for (const auto &entry : categories) {
        result.append(entry.second);
    }
    return result;
}
