/*
 * Collects conditions and their values in step, so that params() matches the marks in text() from
 * left to right.
 */
#include "store/where_clause.h"

namespace {

bool is_bound(const std::optional<QString> &bound)
{
    return bound.has_value() && !bound->isEmpty();
}

} // namespace

void WhereClause::add(const QString &fragment, const QVariant &value)
{
    fragments_.append(fragment);
    params_.append(value);
}

void WhereClause::add_date_range(const QString &column, const std::optional<QString> &start_date,
                                 const std::optional<QString> &end_date)
{
    if (is_bound(start_date)) {
        add(column + QStringLiteral(" >= ?"), *start_date);
    }
    if (is_bound(end_date)) {
        add(column + QStringLiteral(" <= ?"), *end_date);
    }
}

QString WhereClause::text() const
{
    // Fragments are joined without brackets, so one that contains OR must bring its own.
    return fragments_.isEmpty() ? QString() : QStringLiteral(" WHERE ") + fragments_.join(QStringLiteral(" AND "));
}
