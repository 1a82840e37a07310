#pragma once

#include "domain/import_kind.h"
#include "store/record.h"
#include "store/record_key_hash.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class DatabaseManager;

// What the rows are checked against, read from the store. The stored records
// of a dated kind are read by the dates the file holds and no other, many
// dates to a statement: a file of any span reads only its own days.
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
    // is the record's own, for a dated kind, whose records of that date are
    // read in full unless confirm_dates() has read them.
    bool is_stored(const QString &key, const QVariant &date);

    // For a dated kind: what a stored record equal to `values` shares with it
    // by digest (its key, or the parts of it an index holds).
    QString digest_text(const Record &values) const;
    // Reads the digests of the stored records of those of `dates` not read
    // yet, all in a few statements.
    void read_dates(const QStringList &dates);
    // Whether a stored record of `date` has the digest of `digest_text`
    // (read_dates() first if the date was not read): only then can it be
    // stored, and is_stored() reads that date's full keys.
    bool may_be_stored(const QString &digest_text, const QVariant &date);
    // Reads the full keys of those of `dates` not read so.
    void confirm_dates(const QStringList &dates);

    // Whether the check of this kind looks for stored records by their dates.
    bool is_dated() const { return dated_; }

private:
    const DatabaseManager *db_ = nullptr;
    ImportKind kind_ = ImportKind::incomes;
    QStringList kopeck_columns_;
    // The columns whose parts the digests are of.
    QStringList digest_columns_;

    bool dated_ = false;
    RecordKeyHash hash_ = record_key_hash;
    QSet<QString> read_dates_;
    // A dated kind's stored keys as digests; the full texts of a date are
    // read only when one of its digests is hit, to confirm it.
    // In an open-addressing table (0 marks a free slot): a lookup reads one
    // or two slots, where a search of a sorted million reads twenty.
    std::vector<quint64> digest_slots_;
    std::size_t digest_count_ = 0;
    bool has_zero_digest_ = false;
    void add_digest(quint64 digest);
    bool has_digest(quint64 digest) const;
    QSet<QString> confirmed_dates_;
    QSet<QString> stored_keys_;
};
