#include "tools/core/import_context.h"

#include "domain/import_kind.h"
#include "domain/plate_key.h"
#include "store/database_manager.h"
#include "tools/core/import_keys.h"

using import_keys::card_numbers;
using import_keys::cost_item_key;
using import_keys::cost_kind_column;
using import_keys::date_column;
using import_keys::is_kopeck_column;
using import_keys::settings_list_of;

ImportContext ImportContext::load(const DatabaseManager &db, ImportKind kind, RecordKeyHash hash)
{
    ImportContext context;
    context.db_ = &db;
    context.kind_ = kind;
    context.hash_ = hash;
    const ImportKindInfo &info = import_kinds::info(kind);
    context.dated_ = info.duplicate_columns.contains(date_column);
    for (const Record &vehicle : db.get_all_vehicles()) {
        const QString plate = vehicle.value(QStringLiteral("license_plate")).toString();
        context.vehicles_by_plate_key.insert(plate_key(plate),
                                             {vehicle.value(QStringLiteral("id")).toLongLong(), plate});
        for (const QString &card : card_numbers(vehicle.value(QStringLiteral("notes")).toString())) {
            context.vehicles_by_card.insert(card, {vehicle.value(QStringLiteral("id")).toLongLong(), plate});
        }
    }
    if (kind == ImportKind::vehicles) {
        for (const Record &vehicle : db.get_removed_vehicles()) {
            context.removed_plate_keys.insert(plate_key(vehicle.value(QStringLiteral("license_plate")).toString()));
        }
    }
    context.listed_values = settings_list_of(db, kind);
    for (const QString &value : context.listed_values) {
        context.listed_keys.insert(import_kinds::title_key(value));
    }
    if (!context.dated_) {
        for (const QVariantList &row : db.get_column_values(info.table, info.duplicate_columns)) {
            context.stored_keys_.insert(import_keys::duplicate_key_of(kind, row));
        }
    }
    if (kind == ImportKind::infrastructure) {
        const QStringList columns{QStringLiteral("id"), cost_kind_column, QStringLiteral("name")};
        for (const Record &item : db.get_columns(QStringLiteral("infrastructure_categories"), columns)) {
            const QString code = item.value(cost_kind_column).toString();
            const QString name = item.value(QStringLiteral("name")).toString();
            context.cost_items.insert(cost_item_key(code, name), item.value(QStringLiteral("id")).toLongLong());
            context.cost_item_kinds[import_kinds::title_key(name)].append(code);
        }
    }
    return context;
}

bool ImportContext::is_stored(const QString &key, const QVariant &date)
{
    if (!dated_ || !db_) {
        return stored_keys_.contains(key);
    }
    const QString month = date.toString().left(7);
    const ImportKindInfo &info = import_kinds::info(kind_);
    QStringList kopecks;
    for (const QString &column : info.duplicate_columns) {
        if (is_kopeck_column(column)) {
            kopecks.append(column);
        }
    }
    const QString first_day = month + QStringLiteral("-01");
    const QString last_day = month + QStringLiteral("-31");
    if (!loaded_all_ && !loaded_months_.contains(month)) {
        // A file of many months: one pass over the table beats a lookup per month.
        if (loaded_months_.size() >= months_read_one_by_one) {
            stored_hashes_ =
                db_->get_record_key_hashes(info.table, info.duplicate_columns, kopecks, QString(), QString(), hash_);
            loaded_all_ = true;
        } else {
            loaded_months_.insert(month);
            stored_hashes_.unite(
                db_->get_record_key_hashes(info.table, info.duplicate_columns, kopecks, first_day, last_day, hash_));
        }
    }
    const QByteArray text = key.toUtf8();
    if (!stored_hashes_.contains(hash_(text.constData(), static_cast<std::size_t>(text.size())))) {
        return false;
    }
    // The key includes the date: a record equal to it is one of this month's.
    if (!confirmed_months_.contains(month)) {
        confirmed_months_.insert(month);
        stored_keys_.unite(db_->get_record_keys(info.table, info.duplicate_columns, kopecks, first_day, last_day));
    }
    return stored_keys_.contains(key);
}
