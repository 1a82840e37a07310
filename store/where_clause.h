#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// A WHERE clause assembled from fixed fragments of the program's own SQL;
// every value stays a bound parameter.
class WhereClause
{
public:
    // A fragment with one "?" and its value.
    void add(const QString &fragment, const QVariant &value);
    // Inclusive date bounds; a null or empty bound leaves that side open.
    void add_date_range(const QString &column, const std::optional<QString> &start_date,
                        const std::optional<QString> &end_date);

    // " WHERE a AND b", or nothing when no fragment was added.
    QString text() const;
    const QVariantList &params() const { return params_; }

private:
    QStringList fragments_;
    QVariantList params_;
};
