/*
 * Keeps cost items and the costs booked on them in two tables, joined by category_id. The list and
 * the count of costs take their conditions from one function, expense_filters, so they select the
 * same rows; its column names need the aliases e and c in the query it is appended to. Reads open
 * a connection and run one statement, while changes to costs are handed to table_rows.
 */
#include "domain/fixed_texts.h"
#include "domain/infra_category_type.h"
#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/sql.h"
#include "store/table_rows.h"
#include "store/where_clause.h"

namespace {

// A kind filter equal to this text selects costs of every kind, the same as no filter.
const QString all_kinds = fixed_texts::all_filter();

// A cost with the kind and name of its cost item.
const QString expense_select = QStringLiteral("SELECT e.*, c.category_type, c.name AS category_name "
                                              "FROM infrastructure_expenses AS e "
                                              "JOIN infrastructure_categories AS c ON c.id = e.category_id");

} // namespace

QString DatabaseManager::get_category_type_display_name(const QString &code) const
{
    return InfraCategoryType::get_display_name(code);
}

// Returns the id of the item whether this call inserted it or found it there: adding the same kind
// and name twice gives the same id twice. The id is looked up by that pair because an ignored
// insert creates no row to take an id from.
OptionalId DatabaseManager::add_infrastructure_category(const QString &category_type, const QString &name)
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db);
    // A duplicate (same kind, same exact name) is no error: the existing item stays as it is.
    sql::execute(db,
                 db.dialect().insert_or_ignore(QStringLiteral("infrastructure_categories"),
                                               {QStringLiteral("category_type"), QStringLiteral("name")}),
                 {category_type, name});
    transaction.commit();

    const QVariant id = sql::query_value(
        db, QStringLiteral("SELECT id FROM infrastructure_categories WHERE category_type = ? AND name = ?"),
        {category_type, name});
    // No row holds the pair. A null value would convert to 0, which would look like a real id, so
    // the caller gets an empty optional instead.
    if (id.isNull()) {
        return std::nullopt;
    }
    return id.toLongLong();
}

// Lists active items only. The reads of costs join the items without this condition, so a cost on
// an inactive item still shows its kind and name.
RecordList DatabaseManager::get_infrastructure_categories_by_type(const QString &category_type) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(
        db,
        QStringLiteral("SELECT * FROM infrastructure_categories WHERE category_type = ? AND is_active = 1 "
                       "ORDER BY name"),
        {category_type});
}

void DatabaseManager::add_infrastructure_expense(const Record &values)
{
    table_rows::add_stamped(*this, QStringLiteral("infrastructure_expenses"), values);
}

namespace {

WhereClause expense_filters(const OptionalText &start_date, const OptionalText &end_date,
                            const OptionalText &category_type)
{
    WhereClause where;
    where.add_date_range(QStringLiteral("e.date"), start_date, end_date);
    // The is_given test must stay first, since the two after it dereference the optional.
    if (sql::is_given(category_type) && !category_type->isEmpty() && *category_type != all_kinds) {
        where.add(QStringLiteral("c.category_type = ?"), *category_type);
    }
    return where;
}

} // namespace

// Latest date first; the id orders costs of the same day, so a limit cuts the list at a definite
// place.
RecordList DatabaseManager::get_infrastructure_expenses(const OptionalText &start_date, const OptionalText &end_date,
                                                        const OptionalText &category_type, int limit) const
{
    const WhereClause where = expense_filters(start_date, end_date, category_type);
    QVariantList params = where.params();
    QString sql_text = expense_select + where.text() + QStringLiteral(" ORDER BY e.date DESC, e.id DESC");
    // Zero or less: every matching row.
    if (limit > 0) {
        sql_text += QStringLiteral(" LIMIT ?");
        // The LIMIT placeholder is the last one in the text, so its value must come after those of
        // the filters. With a limit of 50 the list ends in 50; with 0 neither the text nor the
        // value is added.
        params.append(limit);
    }
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query(db, sql_text, params);
}

// Takes no limit, so the number can be higher than the rows a limited list returns. The join is
// needed because the kind filter tests a column of the items table.
qint64 DatabaseManager::count_infrastructure_expenses(const OptionalText &start_date, const OptionalText &end_date,
                                                      const OptionalText &category_type) const
{
    const WhereClause where = expense_filters(start_date, end_date, category_type);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query_value(db,
                            QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses e "
                                           "JOIN infrastructure_categories c ON c.id = e.category_id") +
                                where.text(),
                            where.params())
        .toLongLong();
}

OptionalRecord DatabaseManager::get_infrastructure_expense_by_id(qint64 expense_id) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // The shared select ends after its join and has no WHERE of its own, so the condition can be
    // appended directly. The record has the same fields as a row of the list.
    return sql::query_one(db, expense_select + QStringLiteral(" WHERE e.id = ?"), {expense_id});
}

bool DatabaseManager::update_infrastructure_expense(qint64 expense_id, const Record &values)
{
    return table_rows::update_stamped(*this, QStringLiteral("infrastructure_expenses"), expense_id, values);
}

void DatabaseManager::delete_infrastructure_expense(qint64 expense_id, const QVariant &read_version)
{
    table_rows::delete_by_id(*this, QStringLiteral("infrastructure_expenses"), expense_id, read_version);
}

// Adds up costs of all kinds. It reads the expenses table alone and without an alias, so the date
// column is named plainly and expense_filters, which writes e.date, does not fit here.
double DatabaseManager::get_infrastructure_total(const OptionalText &start_date, const OptionalText &end_date) const
{
    WhereClause where;
    where.add_date_range(QStringLiteral("date"), start_date, end_date);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    return sql::query_value(db,
                            QStringLiteral("SELECT ") + db.dialect().total(QStringLiteral("amount")) +
                                QStringLiteral(" FROM infrastructure_expenses") + where.text(),
                            where.params())
        .toDouble();
}
