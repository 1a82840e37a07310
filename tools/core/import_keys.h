#pragma once

#include "domain/import_kind.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class DatabaseManager;

// What the import's check and the records it checks against read alike.
namespace import_keys {

// The column of a dated kind's date; of a cost item's kind.
inline const QString date_column = QStringLiteral("date");
inline const QString cost_kind_column = QStringLiteral("category_type");

// Money is compared in whole kopecks.
bool is_kopeck_column(const QString &column);
// One column's part of a duplicate key: money in whole kopecks, a plate by
// its key, a null as the empty text, any other text as stored. The store
// reads the same parts of its records (DatabaseManager::get_record_keys),
// told which columns are money by is_kopeck_column.
QString key_part(const QString &column, const QVariant &value);
// The key two equal records share: the parts of the kind's duplicate columns,
// in their order, joined by the unit separator.
QString duplicate_key_of(ImportKind kind, const QVariantList &values);
// The duplicate columns of `kind` that an index of its table holds beside the
// date, the date first (the (date, type, amount) indexes of the incomes and
// the expenses); none for another kind. The check reads the digests of these
// parts from the index alone, and the full keys only of a date they match.
QStringList indexed_key_columns(ImportKind kind);
// A stored cost item by its kind's code and its name, whatever the case.
QString cost_item_key(const QString &code, const QString &name);
// The runs of 8 digits or more in a text, spaces and dashes inside a run
// allowed: the card numbers a vehicle's notes may name.
QStringList card_numbers(const QString &text);
// The settings' list of a kind's listed field.
QStringList settings_list_of(const DatabaseManager &db, ImportKind kind);

} // namespace import_keys
