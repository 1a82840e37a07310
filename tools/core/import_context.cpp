/*
 * Gathers what the rows of an import are compared with and answers whether an equal record is
 * already stored. load() fills the lookup tables; for a kind whose duplicate key has no date
 * column it reads the full stored keys as well. A dated kind starts without keys and is answered
 * in two steps: may_be_stored() looks for a 64-bit digest among those read for the row's date, and
 * is_stored() settles a hit by that date's full keys. Two sets of dates, one per step, keep a date
 * from being queried again for the same step.
 */
#include "tools/core/import_context.h"

#include "domain/import_kind.h"
#include "domain/plate_key.h"
#include "store/database_manager.h"
#include "tools/core/import_keys.h"

#include <algorithm>

using import_keys::card_numbers;
using import_keys::cost_item_key;
using import_keys::cost_kind_column;
using import_keys::date_column;
using import_keys::is_kopeck_column;
using import_keys::settings_list_of;

ImportContext ImportContext::load(const DatabaseManager &db, ImportKind kind, RecordKeyHash hash)
{
    ImportContext context;
    // Kept for the later queries by date, so the database manager has to outlive this context and
    // its copies.
    context.db_ = &db;
    context.kind_ = kind;
    context.hash_ = hash;
    const ImportKindInfo &info = import_kinds::info(kind);
    context.dated_ = info.duplicate_columns.contains(date_column);
    for (const QString &column : info.duplicate_columns) {
        if (is_kopeck_column(column)) {
            context.kopeck_columns_.append(column);
        }
    }
    // Where an index holds part of the key, the digests cover those columns alone. Records that
    // differ in the other columns then share a digest, one more reason why a hit has to be
    // confirmed.
    context.digest_columns_ = import_keys::indexed_key_columns(kind);
    if (context.digest_columns_.isEmpty()) {
        context.digest_columns_ = info.duplicate_columns;
    }
    for (const Record &vehicle : db.get_all_vehicles()) {
        const QString plate = vehicle.value(QStringLiteral("license_plate")).toString();
        // insert() replaces: of two vehicles whose plates give the same key, the one read last is
        // kept.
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
    // With no date to narrow a query by, the keys of the whole table are loaded here, and later
    // lookups query nothing.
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

namespace {

// A digest's first slot: its bits mixed, so that digests alike in their low
// bits spread.
std::size_t slot_of(quint64 digest, std::size_t mask)
{
    // The product wraps at 64 bits and its upper half is used, because the low bits of a product
    // depend on the low bits of the digest alone. The mask acts as a remainder since the table
    // size is a power of two.
    return static_cast<std::size_t>((digest * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

} // namespace

void ImportContext::add_digest(quint64 digest)
{
    if (digest == 0) {
        has_zero_digest_ = true;
        return;
    }
    // The first digest meets an empty table: (0 + 1) * 2 > 0, so 1024 slots are made. With 512
    // stored, the next one gives 513 * 2 = 1026 > 1024 and the table doubles. Free slots thus
    // remain, and they are what ends the probing here and in has_digest().
    if ((digest_count_ + 1) * 2 > digest_slots_.size()) {
        // Half full at most: grown to twice, every digest placed anew.
        std::vector<quint64> old;
        old.swap(digest_slots_);
        digest_slots_.assign(std::max<std::size_t>(1024, old.size() * 2), 0);
        // Counted anew by the calls below. They cannot grow the table again: the kept digests fill
        // about a quarter of it.
        digest_count_ = 0;
        for (const quint64 kept : old) {
            if (kept != 0) {
                add_digest(kept);
            }
        }
    }
    const std::size_t mask = digest_slots_.size() - 1;
    for (std::size_t slot = slot_of(digest, mask);; slot = (slot + 1) & mask) {
        if (digest_slots_[slot] == digest) {
            return;
        }
        if (digest_slots_[slot] == 0) {
            digest_slots_[slot] = digest;
            ++digest_count_;
            return;
        }
    }
}

bool ImportContext::has_digest(quint64 digest) const
{
    if (digest == 0) {
        return has_zero_digest_;
    }
    // Without slots the mask would wrap to the largest size_t and the loop would index outside the
    // vector.
    if (digest_slots_.empty()) {
        return false;
    }
    const std::size_t mask = digest_slots_.size() - 1;
    for (std::size_t slot = slot_of(digest, mask);; slot = (slot + 1) & mask) {
        if (digest_slots_[slot] == digest) {
            return true;
        }
        // Digests are not removed, so a free slot on the probing path proves the digest absent.
        if (digest_slots_[slot] == 0) {
            return false;
        }
    }
}

void ImportContext::read_dates(const QStringList &dates)
{
    if (!dated_ || !db_) {
        return;
    }
    QStringList unread;
    for (const QString &date : dates) {
        if (!date.isEmpty() && !read_dates_.contains(date)) {
            // Marked while collecting, so a date repeated in the list is asked for once, and a
            // date without records is not asked for again.
            read_dates_.insert(date);
            unread.append(date);
        }
    }
    if (!unread.isEmpty()) {
        const ImportKindInfo &info = import_kinds::info(kind_);
        const std::vector<quint64> read =
            db_->get_record_key_hashes_on(info.table, digest_columns_, kopeck_columns_, unread, hash_);
        for (const quint64 digest : read) {
            add_digest(digest);
        }
    }
}

QString ImportContext::digest_text(const Record &values) const
{
    QString text;
    for (int index = 0; index < digest_columns_.size(); ++index) {
        if (index > 0) {
            // The separator keeps neighbouring parts apart: "ab", "c" and "a", "bc" would
            // otherwise give one text.
            text += QLatin1Char('\x1f');
        }
        const QString &column = digest_columns_.at(index);
        text += import_keys::key_part(column, values.value(column));
    }
    return text;
}

// False is final, true is not: different keys can share a digest. This holds as long as
// digest_text() builds the same bytes the store hashes for an equal record.
bool ImportContext::may_be_stored(const QString &digest_text, const QVariant &date)
{
    if (!dated_ || !db_) {
        return stored_keys_.contains(digest_text);
    }
    const QString day = date.toString();
    if (day.isEmpty()) {
        return false; // a dated kind's records all have their date
    }
    if (!read_dates_.contains(day)) {
        read_dates({day});
    }
    const QByteArray text = digest_text.toUtf8();
    return has_digest(hash_(text.constData(), static_cast<std::size_t>(text.size())));
}

void ImportContext::confirm_dates(const QStringList &dates)
{
    if (!dated_ || !db_) {
        return;
    }
    QStringList unread;
    for (const QString &date : dates) {
        if (!date.isEmpty() && !confirmed_dates_.contains(date)) {
            confirmed_dates_.insert(date);
            unread.append(date);
        }
    }
    if (!unread.isEmpty()) {
        const ImportKindInfo &info = import_kinds::info(kind_);
        stored_keys_.unite(db_->get_record_keys_on(info.table, info.duplicate_columns, kopeck_columns_, unread));
    }
}

bool ImportContext::is_stored(const QString &key, const QVariant &date)
{
    if (!dated_ || !db_) {
        return stored_keys_.contains(key);
    }
    const QString day = date.toString();
    if (day.isEmpty()) {
        return false;
    }
    // The key includes the date: a record equal to it is one of this date's.
    confirm_dates({day});
    return stored_keys_.contains(key);
}
