/*
 * Stores and reads incomes, expenses and taxes. Incomes and expenses share the list and count
 * helpers, which differ only in the table and category column passed in; taxes are filtered by
 * date alone. Table and column names are joined into the SQL text and so must be literals from the
 * code, while filter values are bound to placeholders in the order these appear. Every expense
 * write also passes a fuel_reading callback to table_rows, so the vehicle's odometer reading
 * follows the expense.
 */
#include "domain/category_list.h"
#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/odometer_rows.h"
#include "store/schema.h"
#include "store/settings_keys.h"
#include "store/sql.h"
#include "store/table_rows.h"
#include "store/where_clause.h"

#include <algorithm>

namespace {

// Used on both sides of the filter: with_all_entry puts it at the head of a list, and
// is_category_filter recognises it as no filter. The two must use the same text, or choosing that
// entry would search for a category of that name.
const QString all_categories = fixed_texts::all_filter();
// Compared for equality with the stored category of an expense, so only rows with exactly this
// text count as diesel.
const QString diesel_category = fixed_texts::diesel_fuel();

// "Все", the empty text and null all mean: no category filter.
bool is_category_filter(const OptionalText &category)
{
    // The order matters: is_given guards the two dereferences after it.
    return sql::is_given(category) && !category->isEmpty() && *category != all_categories;
}

// Incomes and expenses share one list shape: vehicle plate joined in,
// optional date, vehicle and category filters, latest first.
WhereClause ledger_filters(const QString &category_column, const OptionalText &start_date, const OptionalText &end_date,
                           const OptionalId &vehicle_id, const OptionalText &category)
{
    // The conditions name their columns with the prefix t, so each query they are appended to must
    // give its table that alias. In the list read the prefix also tells these columns from those
    // of vehicles.
    WhereClause where;
    where.add_date_range(QStringLiteral("t.date"), start_date, end_date);
    // Without an id, rows that belong to no vehicle are included. With one they drop out, since a
    // null vehicle_id equals nothing in SQL.
    if (vehicle_id) {
        where.add(QStringLiteral("t.vehicle_id = ?"), *vehicle_id);
    }
    if (is_category_filter(category)) {
        where.add(QStringLiteral("t.") + category_column + QStringLiteral(" = ?"), *category);
    }
    return where;
}

// The left join keeps rows without a vehicle; their license_plate is null. Rows of one date are
// ordered by id, so the cap cuts at a definite place.
RecordList read_ledger(const DatabaseManager &store, const QString &table, const QString &category_column,
                       const OptionalText &start_date, const OptionalText &end_date, const OptionalId &vehicle_id,
                       const OptionalText &category, int limit)
{
    const WhereClause where = ledger_filters(category_column, start_date, end_date, vehicle_id, category);
    QVariantList params = where.params();
    // A negative limit would mean "no limit" to SQLite; these reads are always capped.
    params.append(std::max(limit, 0));

    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT t.*, v.license_plate FROM ") + table +
                          QStringLiteral(" AS t LEFT JOIN vehicles AS v ON v.id = t.vehicle_id") + where.text() +
                          QStringLiteral(" ORDER BY t.date DESC, t.id DESC LIMIT ?"),
                      params);
}

// Counts what read_ledger would list without its cap. The vehicles join is left out because the
// filters test only columns of t and a left join removes no ledger rows.
qint64 count_ledger(const DatabaseManager &store, const QString &table, const QString &category_column,
                    const OptionalText &start_date, const OptionalText &end_date, const OptionalId &vehicle_id,
                    const OptionalText &category)
{
    const WhereClause where = ledger_filters(category_column, start_date, end_date, vehicle_id, category);
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    return sql::query_value(db,
                            QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" AS t") + where.text(),
                            where.params())
        .toLongLong();
}

// Takes the count and the sum in one statement, so both describe the same rows: amounts of 100 and
// 250.5 give a count of 2 and a total of 350.5. The from_sql text must define the alias t, as in
// "taxes AS t", because the sum reads t.amount.
LedgerTotal read_total(const DatabaseManager &store, const QString &from_sql, const WhereClause &where)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    const OptionalRecord row =
        sql::query_one(db,
                       QStringLiteral("SELECT COUNT(*) AS count, COALESCE(SUM(t.amount), 0.0) AS total FROM ") +
                           from_sql + where.text(),
                       where.params());
    LedgerTotal total;
    // An aggregate without GROUP BY yields one row even when nothing matches, and COALESCE turns
    // its null sum into 0.0. If no row came back at all, the zero defaults of LedgerTotal would
    // stand.
    if (row) {
        total.count = row->value(QStringLiteral("count")).toLongLong();
        total.total = row->value(QStringLiteral("total")).toDouble();
    }
    return total;
}

// A stored list, or the built-in one when the settings hold no value.
QStringList read_category_list(const DatabaseManager &store, const QString &key)
{
    const OptionalText stored = store.get_setting(key);
    // Only a missing setting falls back to the default. Any text that get_setting returns is split
    // as it is, even an empty one.
    return split_category_list(stored ? *stored : schema::default_setting(key));
}

// Builds the choices of a filter: categories A and B become the all entry, A, B. The entry is no
// category itself, so the plain lists are returned without it.
QStringList with_all_entry(const QStringList &categories)
{
    QStringList items{all_categories};
    items.append(categories);
    return items;
}

// The sum of the amounts of `from_sql` ("table WHERE …"): 0.0 over no rows.
double read_sum(const DatabaseManager &store, const QString &from_sql, const QVariantList &params)
{
    const DbConnectionPtr connection = store.connect();
    DbConnection &db = *connection;
    // The amount column is named without a prefix, so from_sql may be a bare table name, unlike
    // the text read_total needs.
    return sql::query_value(db,
                            QStringLiteral("SELECT ") + db.dialect().total(QStringLiteral("amount")) +
                                QStringLiteral(" FROM ") + from_sql,
                            params)
        .toDouble();
}

} // namespace

// ---- incomes

void DatabaseManager::add_income(const Record &values)
{
    table_rows::add_stamped(*this, QStringLiteral("incomes"), values);
}

RecordList DatabaseManager::get_incomes(const OptionalText &start_date, const OptionalText &end_date,
                                        const OptionalId &vehicle_id, const OptionalText &category, int limit) const
{
    return read_ledger(*this, QStringLiteral("incomes"), QStringLiteral("income_type"), start_date, end_date,
                       vehicle_id, category, limit);
}

// Pass the same filters as to get_incomes to learn how many rows there are beyond its limit.
qint64 DatabaseManager::count_incomes(const OptionalText &start_date, const OptionalText &end_date,
                                      const OptionalId &vehicle_id, const OptionalText &category) const
{
    return count_ledger(*this, QStringLiteral("incomes"), QStringLiteral("income_type"), start_date, end_date,
                        vehicle_id, category);
}

// Gives one row per income type, the largest total first. Incomes of 100 and 50 of type A and one
// of 200 of type B give B with count 1 and total 200, then A with count 2 and total 150. A type
// without incomes in the range has no row.
RecordList DatabaseManager::get_incomes_summary(const OptionalText &start_date, const OptionalText &end_date) const
{
    WhereClause where;
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT income_type AS category, COUNT(*) AS count, ") +
                          db.dialect().total(QStringLiteral("amount")) +
                          QStringLiteral(" AS total "
                                         "FROM incomes") +
                          where.text() + QStringLiteral(" GROUP BY income_type ORDER BY total DESC"),
                      where.params());
}

OptionalRecord DatabaseManager::get_income_by_id(qint64 income_id) const
{
    return table_rows::by_id(*this, QStringLiteral("incomes"), income_id);
}

bool DatabaseManager::update_income(qint64 income_id, const Record &values)
{
    return table_rows::update_stamped(*this, QStringLiteral("incomes"), income_id, values);
}

void DatabaseManager::delete_income(qint64 income_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, QStringLiteral("incomes"), income_id, read_version);
}

QStringList DatabaseManager::get_income_categories() const
{
    return read_category_list(*this, settings_keys::income_categories());
}

QStringList DatabaseManager::get_income_categories_with_all() const
{
    return with_all_entry(get_income_categories());
}

// ---- expenses

namespace {

// A fill-up's "Пробег по одометру" is a reading of its vehicle on its date,
// and, when asked, the vehicle's current mileage.
table_rows::AlsoWrite fuel_reading(bool update_current_mileage)
{
    // The flag is captured by value because the callback runs after fuel_reading has returned. The
    // row id comes as an argument, since a new expense has no id yet when the callback is made.
    return [update_current_mileage](DbConnection &db, qint64 id) {
        // Comes before the flag is tested, so the reading is kept in step on every expense write,
        // also when the vehicle's mileage is to stay as it is.
        odometer_rows::follow(db, QStringLiteral("expenses"), QStringLiteral("odometer"), OdometerSource::fuel, id);
        if (!update_current_mileage) {
            return;
        }
        // Reads the stored row, not the caller's values, so the vehicle and odometer are found
        // even when an update did not pass them.
        const OptionalRecord fill =
            sql::query_one(db, QStringLiteral("SELECT vehicle_id, odometer FROM expenses WHERE id = ?"), {id});
        // The expense may be gone, belong to no vehicle or have no odometer value. Without this
        // check a null odometer would overwrite the mileage of the vehicle.
        if (!fill || fill->value(QStringLiteral("vehicle_id")).isNull() ||
            fill->value(QStringLiteral("odometer")).isNull()) {
            return;
        }
        // The odometer value replaces the mileage whether it is higher or lower, and the vehicle's
        // own change stamp moves with it.
        sql::execute(
            db, QStringLiteral("UPDATE vehicles SET current_mileage = ?, updated_at = ? WHERE id = ?"),
            {fill->value(QStringLiteral("odometer")), Clock::now_stamp(), fill->value(QStringLiteral("vehicle_id"))});
    };
}

} // namespace

// Goes through the fuel path for every category, so an odometer value is followed here too; false
// leaves the vehicle's current mileage alone.
void DatabaseManager::add_expense(const Record &values)
{
    add_fuel_expense(values, false);
}

void DatabaseManager::add_fuel_expense(const Record &values, bool update_current_mileage)
{
    table_rows::add_stamped(*this, QStringLiteral("expenses"), values, fuel_reading(update_current_mileage));
}

RecordList DatabaseManager::get_expenses(const OptionalText &start_date, const OptionalText &end_date,
                                         const OptionalId &vehicle_id, const OptionalText &category, int limit) const
{
    return read_ledger(*this, QStringLiteral("expenses"), QStringLiteral("category"), start_date, end_date, vehicle_id,
                       category, limit);
}

qint64 DatabaseManager::count_expenses(const OptionalText &start_date, const OptionalText &end_date,
                                       const OptionalId &vehicle_id, const OptionalText &category) const
{
    return count_ledger(*this, QStringLiteral("expenses"), QStringLiteral("category"), start_date, end_date, vehicle_id,
                        category);
}

// Covers every expense the filters match, not just those a limited get_expenses returns. Both
// build their conditions with ledger_filters, so the total fits the list.
LedgerTotal DatabaseManager::get_expenses_total(const OptionalText &start_date, const OptionalText &end_date,
                                                const OptionalId &vehicle_id, const OptionalText &category) const
{
    return read_total(*this, QStringLiteral("expenses AS t"),
                      ledger_filters(QStringLiteral("category"), start_date, end_date, vehicle_id, category));
}

OptionalRecord DatabaseManager::get_expense_by_id(qint64 expense_id) const
{
    return table_rows::by_id(*this, QStringLiteral("expenses"), expense_id);
}

// Like add_expense, keeps the odometer reading in step but does not touch the vehicle's current
// mileage.
bool DatabaseManager::update_expense(qint64 expense_id, const Record &values)
{
    return update_fuel_expense(expense_id, values, false);
}

bool DatabaseManager::update_fuel_expense(qint64 expense_id, const Record &values, bool update_current_mileage)
{
    return table_rows::update_stamped(*this, QStringLiteral("expenses"), expense_id, values,
                                      fuel_reading(update_current_mileage));
}

void DatabaseManager::delete_expense(qint64 expense_id, const QVariant &read_version)
{
    // The callback is needed on deletion too, so that the odometer reading follows the removed
    // expense. It is made with false, so the vehicle's current mileage is not changed.
    table_rows::delete_by_id(*this, QStringLiteral("expenses"), expense_id, read_version, fuel_reading(false));
}

QStringList DatabaseManager::get_expense_categories() const
{
    return read_category_list(*this, settings_keys::expense_categories());
}

QStringList DatabaseManager::get_expense_categories_with_all() const
{
    return with_all_entry(get_expense_categories());
}

// Sums one fixed category over the dates, for all vehicles together. The columns have no prefix
// because read_sum gets the plain table name here.
double DatabaseManager::get_diesel_expense(const QString &start_date, const QString &end_date) const
{
    WhereClause where;
    where.add(QStringLiteral("category = ?"), diesel_category);
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    return read_sum(*this, QStringLiteral("expenses") + where.text(), where.params());
}

// ---- taxes

void DatabaseManager::add_tax(const Record &values)
{
    table_rows::add_stamped(*this, QStringLiteral("taxes"), values);
}

// Lists taxes of all categories, latest first, with the id ordering those of one date.
RecordList DatabaseManager::get_taxes(const OptionalText &start_date, const OptionalText &end_date, int limit) const
{
    WhereClause where;
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    QVariantList params = where.params();
    // Capped as in read_ledger: zero or less gives an empty list, not all taxes. The value must
    // follow those of the date range.
    params.append(std::max(limit, 0));
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db,
                      QStringLiteral("SELECT * FROM taxes") + where.text() +
                          QStringLiteral(" ORDER BY date DESC, id DESC LIMIT ?"),
                      params);
}

// Uses the date range of get_taxes without its cap, so the number can be higher than the length of
// that list.
qint64 DatabaseManager::count_taxes(const OptionalText &start_date, const OptionalText &end_date) const
{
    WhereClause where;
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query_value(db, QStringLiteral("SELECT COUNT(*) FROM taxes") + where.text(), where.params())
        .toLongLong();
}

LedgerTotal DatabaseManager::get_taxes_total(const OptionalText &start_date, const OptionalText &end_date) const
{
    // The prefix is needed here because read_total works on the alias t; get_taxes_sum names the
    // same column without it for read_sum.
    WhereClause where;
    where.add_date_range(QStringLiteral("t.date"), start_date, end_date);
    return read_total(*this, QStringLiteral("taxes AS t"), where);
}

// Gives the sum alone, 0.0 when no tax falls in the range; get_taxes_total returns the number of
// taxes along with it.
double DatabaseManager::get_taxes_sum(const OptionalText &start_date, const OptionalText &end_date) const
{
    WhereClause where;
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    return read_sum(*this, QStringLiteral("taxes") + where.text(), where.params());
}

OptionalRecord DatabaseManager::get_tax_by_id(qint64 tax_id) const
{
    return table_rows::by_id(*this, QStringLiteral("taxes"), tax_id);
}

bool DatabaseManager::update_tax(qint64 tax_id, const Record &values)
{
    return table_rows::update_stamped(*this, QStringLiteral("taxes"), tax_id, values);
}

void DatabaseManager::delete_tax(qint64 tax_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, QStringLiteral("taxes"), tax_id, read_version);
}

QStringList DatabaseManager::get_tax_categories() const
{
    return read_category_list(*this, settings_keys::tax_categories());
}
