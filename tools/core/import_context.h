#pragma once

#include "domain/import_kind.h"
#include "store/record_key_hash.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatabaseManager;

// What the rows are checked against, read from the store. The stored records
// of a dated kind are read a month at a time, for the months the file names:
// the first rows of a file over a register of years are checked at once.
class ImportContext
{
public:
    struct Vehicle
    {
        qint64 id;
        QString plate;
    };
    QHash<QString, Vehicle> vehicles_by_plate_key; // active vehicles
    // Fuel-card numbers (their digits) named in an active vehicle's notes.
    QHash<QString, Vehicle> vehicles_by_card;
    // Cost items: (kind code, title key of the name) -> id.
    QHash<QString, qint64> cost_items;
    QHash<QString, QStringList> cost_item_kinds; // title key of the name -> kind codes
    // Plate keys of the removed vehicles: a plate stays theirs.
    QSet<QString> removed_plate_keys;
    // The values of the kind's listed field the settings know, and their title keys.
    QStringList listed_values;
    QSet<QString> listed_keys;

    // `hash` digests the keys of a dated kind's stored records (a test passes
    // one that makes every key collide).
    static ImportContext load(const DatabaseManager &db, ImportKind kind, RecordKeyHash hash = record_key_hash);

    // Whether a stored record has the duplicate key `key`; `date` (YYYY-MM-DD)
    // is the record's own, for a dated kind.
    bool is_stored(const QString &key, const QVariant &date);

private:
    const DatabaseManager *db_ = nullptr;
    ImportKind kind_ = ImportKind::incomes;
    static constexpr int months_read_one_by_one = 12;

    bool dated_ = false;
    bool loaded_all_ = false;
    RecordKeyHash hash_ = record_key_hash;
    QSet<QString> loaded_months_;
    // A dated kind's stored keys as digests; the full texts of a month are
    // read only when one of its digests is hit, to confirm it.
    QSet<quint64> stored_hashes_;
    QSet<QString> confirmed_months_;
    QSet<QString> stored_keys_;
};
