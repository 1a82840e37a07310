#pragma once

#include "domain/import_kind.h"
#include "domain/import_values.h"
#include "store/import_batch.h"
#include "store/record.h"
#include "store/record_key_hash.h"
#include "tools/core/csv_reader.h"
#include "tools/core/import_context.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class DatabaseManager;

// How a file is read and what its columns mean.
struct ImportSettings
{
    ImportKind kind = ImportKind::incomes;
    CsvFormat format;
    // The record that holds the column titles, from 1; 0 when there is none.
    // Records above it (a sheet's title) are not data.
    int header_row = 0;
    import_values::DateFormat date_format = import_values::DateFormat::day_month_year;
    QChar decimal_symbol = u',';
    // For each column of the file, the index of its field in the kind's
    // fields, or -1: "Не загружать".
    QVector<int> mapping;
    bool load_without_vehicle = false;
    bool load_duplicates = false;
    // Fields no column fills, given one text for every row, by the index of
    // the field in the kind's fields.
    QHash<int, QString> fixed_values;
};

// The settings' list a kind's texts are chosen from in its form ("Тип
// дохода" from the income types), as the summary names what a file adds to it.
struct ListedField
{
    QString column;           // "income_type"
    QString new_values_title; // "Новые виды дохода"
};

struct CellIssue
{
    int column; // the file's column, or -1 for the whole row
    QString reason;
};

// The listed field of `kind`, if it has one.
std::optional<ListedField> listed_field(ImportKind kind);

struct CheckedRow
{
    int number = 0;
    Record values;
    QVector<CellIssue> issues;
    bool duplicate = false;
    // Each column of the file as it will be stored.
    QStringList cells;

    bool is_valid() const { return issues.isEmpty(); }
};

struct SkippedRow
{
    int number;
    QString column; // the column's title, empty for the whole row
    QString reason;
};

// The outcome of checking the whole file.
struct ImportCheck
{
    ImportBatch batch;
    // Rows left out, in file order: one entry per error, one per row already there.
    QVector<SkippedRow> skipped;
    int error_rows = 0;
    int duplicate_rows = 0;
    // Every row of the sheet read, the header, the rows above it and blank
    // rows included: the user sees that none went missing.
    int file_rows = 0;
    int blank_rows = 0;
    // The rows to store: as many as batch.rows holds when they were
    // collected; otherwise which rows of the sheet they are, by number.
    int rows_to_store = 0;
    std::vector<bool> stored_rows;
    // Values of the listed field the settings' list does not have, in file order.
    QStringList new_listed_values;
    CsvFileStamp stamp;
};

// Checks the file's rows by the rules the record forms use and turns them
// into the records to store. Remembers the rows it has seen, so a row equal
// to an earlier one counts as already there.
class ImportChecker
{
public:
    ImportChecker(ImportSettings settings, ImportContext context);

    // The titles of the file's columns, from the header row (or "Столбец N").
    void set_column_titles(const QStringList &titles) { column_titles_ = titles; }
    CheckedRow check(const CsvRow &row);
    // check() of each of `rows` in turn, the stored records of all their
    // dates read together (the preview's rows in a few statements).
    QVector<CheckedRow> check_rows(const QVector<CsvRow> &rows);
    // Cost items the checked rows name that are not stored yet, as (kind code, name).
    const QVector<std::pair<QString, QString>> &new_cost_items() const { return new_cost_items_; }
    // Values of the listed field the settings do not know, in the order met.
    const QStringList &new_listed_values() const { return new_listed_values_; }

    // The required fields no column is mapped to, by title.
    static QStringList missing_fields(const ImportSettings &settings);

    // The column titles of a header record, each mapped to the field it
    // suggests (-1 for none); no field is given to two columns.
    static QVector<int> suggest_mapping(ImportKind kind, const QStringList &titles);
    // How many of `titles` name a field of `kind`.
    static int header_matches(ImportKind kind, const QStringList &titles);

    // What the count adds to its line of figures: the rows of the file, the
    // values given for every row, and the kinds and items the import adds
    // to the settings' lists.
    static QString details_text(const ImportSettings &settings, const ImportCheck &check);

    // Reads, checks and collects the whole file. Nothing when cancelled.
    // Without `collect_rows` the rows to store are only counted and marked
    // (stored_rows), for write_file: a file of any size in bounded memory.
    static std::optional<ImportCheck> check_file(const QString &path, const ImportSettings &settings,
                                                 const ImportContext &context,
                                                 const CsvReader::ProgressHandler &progress = {},
                                                 bool collect_rows = true);

    using ChunkWriter = std::function<void(const ImportBatch &chunk)>;
    // Reads the file of `check` (made without collect_rows) again and hands
    // the rows it marked to `write`, a few thousand at a time, with the cost
    // items they add; no stored record is read meanwhile. False when
    // cancelled; CsvReadError when the file no longer gives those rows.
    static bool write_file(const QString &path, const ImportSettings &settings, const ImportContext &context,
                           const ImportCheck &check, const ChunkWriter &write,
                           const CsvReader::ProgressHandler &progress = {});

    // The report of the skipped rows, one line each, as the user saves it.
    static QString report_text(const QString &file_name, const QVector<SkippedRow> &skipped);

    // The key two equal records share; for stored rows and checked ones alike.
    static QString duplicate_key(ImportKind kind, const Record &values);
    // The same of the values of the kind's duplicate columns, in their order.
    static QString duplicate_key_of(ImportKind kind, const QVariantList &values);

    // Whether check() shows each value as it will be stored (the preview) or
    // only checks it (the count and the import: faster).
    void set_show_values(bool show) { show_values_ = show; }

private:
    // A row checked but for the duplicate decision, with what that needs.
    struct PendingRow
    {
        CheckedRow row;
        QString key;
        // What a stored record equal to the row shares with it by digest.
        QString digest_text;
        QString listed_value;
    };
    PendingRow check_values(const CsvRow &source);
    // Whether the row is already there, and the new listed value it brings;
    // rows are decided in file order.
    void decide_duplicate(PendingRow &pending);
    // Reads the stored keys of the dates of `rows` at once, so that deciding
    // them reads nothing more.
    void read_stored_of(const std::vector<PendingRow> &rows);
    void check_field(const ImportField &field, const QString &text, int column, CheckedRow &row);
    // The amount of a priced kind from litres and price when the row has none.
    void complete_amount(CheckedRow &row) const;
    QString column_title(int column) const;
    // The day the dates are checked against ("not in the future"), read once per checker.
    QDate today();

    ImportSettings settings_;
    ImportContext context_;
    const ImportKindInfo &kind_;
    QStringList column_titles_;
    int expected_width_ = -1;
    // The keys of the rows seen so far, as 128-bit digests: a file of
    // millions of rows is checked in bounded memory, and two keys share a
    // digest with a chance of about 10^-25 for ten million rows.
    struct KeyDigest
    {
        quint64 high;
        quint64 low;
        bool operator==(const KeyDigest &other) const { return high == other.high && low == other.low; }
    };
    static KeyDigest digest_of(const QString &key);
    // Adds `digest` to the keys seen; false when it was there. The digests
    // are kept in an open-addressing table of their own bits: no node nor
    // allocation per row.
    bool insert_seen(const KeyDigest &digest);
    std::vector<KeyDigest> seen_slots_;
    std::size_t seen_count_ = 0;
    bool seen_zero_ = false; // the all-zero digest, which marks a free slot
    // Cost items this import adds: (kind code, name), referred to as -(index + 1).
    QVector<std::pair<QString, QString>> new_cost_items_;
    QHash<QString, qint64> new_cost_item_ids_;
    QString pending_cost_kind_;
    // The row's price per litre, when its kind has one.
    std::optional<double> pending_unit_price_;
    QDate today_;
    bool show_values_ = true;
    bool check_duplicates_ = true;
    std::optional<ListedField> listed_;
    QStringList new_listed_values_;
    QString pending_listed_value_;
    QSet<QString> new_listed_keys_;
};
