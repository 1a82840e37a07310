/*
 * Turns record values into texts that can be compared for equality, so that a row to import can be
 * matched with a stored one. duplicate_key_of walks the kind's duplicate columns and joins what
 * key_part makes of each value, and key_part asks is_kopeck_column which values are money. The
 * functions keep no state between calls.
 */
#include "tools/core/import_keys.h"

#include "domain/plate_key.h"
#include "store/database_manager.h"

#include <QVariant>

#include <cmath>

namespace import_keys {

bool is_kopeck_column(const QString &column)
{
    return column == QStringLiteral("amount") || column.endsWith(QStringLiteral("_cost"));
}

QStringList indexed_key_columns(ImportKind kind)
{
    switch (kind) {
    case ImportKind::incomes:
        return {date_column, QStringLiteral("income_type"), QStringLiteral("amount")};
    case ImportKind::expenses:
        return {date_column, QStringLiteral("category"), QStringLiteral("amount")};
    default:
        return {};
    }
}

QString cost_item_key(const QString &code, const QString &name)
{
    return code + QLatin1Char('\x1f') + import_kinds::title_key(name);
}

QStringList card_numbers(const QString &text)
{
    QStringList cards;
    QString digits;
    const auto flush = [&] {
        if (digits.size() >= 8) {
            cards.append(digits);
        }
        digits.clear();
    };
    for (const QChar c : text) {
        if (c.isDigit()) {
            // A space or dash within a run is skipped, so "1234 5678-9012" gives 123456789012; any
            // other character ends the run.
            digits.append(c);
        } else if (!(c == QLatin1Char(' ') || c == QLatin1Char('-')) || digits.isEmpty()) {
            flush();
        }
    }
    // A run that reaches the end of the text has no character after it to end it.
    flush();
    return cards;
}

QStringList settings_list_of(const DatabaseManager &db, ImportKind kind)
{
    switch (kind) {
    case ImportKind::incomes:
        return db.get_income_categories();
    case ImportKind::expenses:
        return db.get_expense_categories();
    case ImportKind::taxes:
        return db.get_tax_categories();
    default:
        return {};
    }
}

QString key_part(const QString &column, const QVariant &value)
{
    // Comes before the money branch, where a null would turn into 0 and match a real zero amount.
    if (value.isNull()) {
        return {};
    }
    if (is_kopeck_column(column)) {
        // Rounded, not truncated: 19.99 * 100.0 falls just below 1999 in a double.
        return QString::number(std::llround(value.toDouble() * 100.0));
    }
    if (column == QStringLiteral("license_plate")) {
        return plate_key(value.toString());
    }
    return value.toString();
}

QString duplicate_key_of(ImportKind kind, const QVariantList &values)
{
    const QStringList &columns = import_kinds::info(kind).duplicate_columns;
    QString key;
    for (int index = 0; index < columns.size() && index < values.size(); ++index) {
        // Added even beside an empty part, so a null keeps its place in the key.
        if (index > 0) {
            key += QLatin1Char('\x1f');
        }
        key += key_part(columns.at(index), values.at(index));
    }
    return key;
}

} // namespace import_keys
