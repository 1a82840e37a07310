#include "domain/clock.h"
#include "domain/formatters.h"
#include "domain/import_kind.h"
#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/fleet_removal.h"
#include "store/import_overtaken_error.h"
#include "store/odometer_rows.h"
#include "store/sql.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

const QString journal_table = QStringLiteral("import_journal");
const QString cost_items_table = QStringLiteral("infrastructure_categories");

// Vehicles and drivers leave the registers as everywhere in the program: by
// is_active, so nothing that refers to them goes with them.
bool is_register(const QString &table)
{
    return table == QStringLiteral("vehicles") || table == QStringLiteral("drivers");
}

// Guards the places where a table name is put into SQL text: the name a batch brings and the name
// read back from the journal. Throws std::invalid_argument for a name outside the import tables.
void check_import_table(const QString &table)
{
    if (!import_kinds::is_import_table(table)) {
        throw std::invalid_argument(QStringLiteral("no import writes to table %1").arg(table).toStdString());
    }
}

bool has_journal(DbConnection &db)
{
    return !sql::table_columns(db, journal_table).isEmpty();
}

// The journal comes with an upgrade step that a busy, full or read-only
// disk can leave for a later start.
void check_journal(DbConnection &db)
{
    if (!has_journal(db)) {
        throw std::runtime_error(
            QStringLiteral("файл данных не обновлён до текущей версии: при запуске диск был занят, заполнен или "
                           "доступен только для чтения, и журнал импорта не создан. Освободите место на диске или "
                           "проверьте права на файл базы данных и перезапустите программу")
                .toStdString());
    }
}

ImportJournalMark journal_mark(DbConnection &db)
{
    ImportJournalMark mark;
    if (!has_journal(db)) {
        return mark;
    }
    // Both read through the journal's key, however long the journal.
    const OptionalRecord row = sql::query_one(
        db, QStringLiteral("SELECT import_id, MAX(record_id) AS last_record FROM import_journal WHERE import_id = "
                           "(SELECT MAX(import_id) FROM import_journal) GROUP BY import_id"));
    if (row) {
        mark.last_import = row->value(QStringLiteral("import_id")).toLongLong();
        mark.last_record = row->value(QStringLiteral("last_record")).toLongLong();
    }
    return mark;
}

// Values bound to one INSERT of rows: within the parameters the oldest SQLite
// takes (999; the server takes 65 535).
constexpr int parameters_per_statement = 999;
// Rows to one INSERT at most: past a hundred or so a set saves no more.
constexpr int rows_per_set = 128;

// The rows of an import written a set at a time: one prepared INSERT of many
// rows per set of columns and number of rows, reused, each row's values
// bound. The ids come back by RETURNING (both engines have it): the new ids
// rise in the order of the rows, on the file (AUTOINCREMENT) and on the
// server (the identity's next value is taken row by row), so sorted they are
// the rows' own.
class SetInserter
{
public:
    SetInserter(DbConnection &db, QString table, QStringList extra_columns = {})
        : db_(db), table_(std::move(table)), extra_columns_(std::move(extra_columns))
    {}

    // The most rows of one INSERT for rows with `columns` values each (and the extra ones).
    int set_size(int columns) const
    {
        const int width = columns + static_cast<int>(extra_columns_.size());
        return std::max(1, std::min(rows_per_set, parameters_per_statement / std::max(1, width)));
    }

    // Writes `rows`, which share their columns, each followed by `extra`
    // (the values of the extra columns, in their order); the new ids in the
    // rows' order.
    QVector<qint64> insert(const QVector<Record> &rows, const QVariantList &extra = {})
    {
        QVector<qint64> ids;
        if (rows.isEmpty()) {
            return ids;
        }
        DbStatement &statement = statement_for(rows.first(), static_cast<int>(rows.size()));
        int index = 1;
        for (const Record &values : rows) {
            for (auto value = values.cbegin(); value != values.cend(); ++value) {
                statement.bind(index++, *value);
            }
            for (const QVariant &value : extra) {
                statement.bind(index++, value);
            }
        }
        ids.reserve(rows.size());
        while (statement.step()) {
            ids.append(statement.integer(0));
        }
        statement.reset();
        if (ids.size() != rows.size()) {
            throw std::runtime_error("an import's INSERT did not return an id for each row");
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Whether `values` has the columns of `other`, in their order.
    static bool same_columns(const Record &values, const Record &other)
    {
        if (values.size() != other.size()) {
            return false;
        }
        for (auto value = values.cbegin(), that = other.cbegin(); value != values.cend(); ++value, ++that) {
            if (value.key() != that.key()) {
                return false;
            }
        }
        return true;
    }

private:
    DbStatement &statement_for(const Record &values, int rows)
    {
        const QStringList columns = values.keys();
        const QString signature = columns.join(QLatin1Char(',')) + QLatin1Char('/') + QString::number(rows);
        auto found = statements_.find(signature);
        if (found == statements_.end()) {
            Record checked = values;
            for (const QString &column : extra_columns_) {
                checked.insert(column, QVariant());
            }
            sql::check_columns(db_, table_, checked);
            QStringList names;
            QStringList marks;
            for (const QString &column : columns + extra_columns_) {
                names.append(QLatin1Char('"') + column + QLatin1Char('"'));
                marks.append(QStringLiteral("?"));
            }
            const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
            QStringList set;
            set.reserve(rows);
            for (int index = 0; index < rows; ++index) {
                set.append(row);
            }
            const QString text = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES %3 RETURNING id")
                                     .arg(table_, names.join(QStringLiteral(", ")), set.join(QStringLiteral(", ")));
            found = statements_.insert(signature, std::shared_ptr<DbStatement>(db_.prepare(text)));
        }
        return **found;
    }

    DbConnection &db_;
    QString table_;
    QStringList extra_columns_;
    QHash<QString, std::shared_ptr<DbStatement>> statements_;
};

// The import journal's rows of one set of new records, in one INSERT.
class JournalInserter
{
public:
    explicit JournalInserter(DbConnection &db) : db_(db) {}

    void insert(const QVariantList &head, const QVector<qint64> &ids, const QVariantList &tail)
    {
        if (ids.isEmpty()) {
            return;
        }
        auto found = statements_.find(static_cast<int>(ids.size()));
        if (found == statements_.end()) {
            QStringList set;
            set.reserve(ids.size());
            for (int index = 0; index < ids.size(); ++index) {
                set.append(QStringLiteral("(?, ?, ?, ?, ?)"));
            }
            found = statements_.insert(
                static_cast<int>(ids.size()),
                std::shared_ptr<DbStatement>(db_.prepare(QStringLiteral("INSERT INTO import_journal (import_id, "
                                                                        "table_name, record_id, file_name, "
                                                                        "imported_at) VALUES ") +
                                                         set.join(QStringLiteral(", ")))));
        }
        DbStatement &statement = **found;
        int index = 1;
        for (const qint64 id : ids) {
            for (const QVariant &value : head) {
                statement.bind(index++, value);
            }
            statement.bind(index++, static_cast<qlonglong>(id));
            for (const QVariant &value : tail) {
                statement.bind(index++, value);
            }
        }
        statement.exec();
        statement.reset();
    }

private:
    DbConnection &db_;
    QHash<int, std::shared_ptr<DbStatement>> statements_;
};

} // namespace

RecordList DatabaseManager::get_columns(const QString &table, const QStringList &columns) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    Record names;
    for (const QString &column : columns) {
        names.insert(column, QVariant());
    }
    sql::check_columns(db, table, names);
    QStringList quoted;
    for (const QString &column : columns) {
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    }
    return sql::query(db, QStringLiteral("SELECT %1 FROM \"%2\"").arg(quoted.join(QStringLiteral(", ")), table));
}

QVector<QVariantList> DatabaseManager::get_column_values(const QString &table, const QStringList &columns,
                                                         const QString &from_date, const QString &to_date) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    Record names;
    for (const QString &column : columns) {
        names.insert(column, QVariant());
    }
    if (!from_date.isEmpty() || !to_date.isEmpty()) {
        names.insert(QStringLiteral("date"), QVariant());
    }
    sql::check_columns(db, table, names);
    QStringList quoted;
    for (const QString &column : columns) {
        quoted.append(QLatin1Char('"') + column + QLatin1Char('"'));
    }
    QString text = QStringLiteral("SELECT %1 FROM \"%2\"").arg(quoted.join(QStringLiteral(", ")), table);
    QVariantList params;
    if (!from_date.isEmpty() || !to_date.isEmpty()) {
        text += QStringLiteral(" WHERE date >= ? AND date <= ?");
        params = {from_date, to_date.isEmpty() ? QStringLiteral("9999-12-31") : to_date};
    }
    const std::unique_ptr<DbStatement> statement = db.prepare(text);
    statement->bind_all(params);
    QVector<QVariantList> rows;
    while (statement->step()) {
        rows.append(sql::read_values(*statement));
    }
    return rows;
}

namespace {

// Each of `columns` as the key has it: money in whole kopecks, a null as the
// empty text.
QStringList key_parts(DbConnection &db, const QString &table, const QStringList &columns,
                      const QStringList &kopeck_columns)
{
    Record names{{QStringLiteral("date"), QVariant()}};
    for (const QString &column : columns) {
        names.insert(column, QVariant());
    }
    sql::check_columns(db, table, names);
    QStringList parts;
    for (const QString &column : columns) {
        const QString quoted = QLatin1Char('"') + column + QLatin1Char('"');
        parts.append(db.dialect().key_part(quoted, kopeck_columns.contains(column)));
    }
    return parts;
}

// The rows dated from `from_date` to `to_date`, or all, with the `parts` as columns.
std::unique_ptr<DbStatement> record_keys_statement(DbConnection &db, const QString &table, const QString &parts,
                                                   const QString &from_date, const QString &to_date)
{
    const bool whole_table = from_date.isEmpty() && to_date.isEmpty();
    // The whole table is read straight through, not by the date index.
    const QString text =
        QStringLiteral("SELECT %1 FROM \"%2\"%3")
            .arg(parts, table, whole_table ? QString() : QStringLiteral(" WHERE date >= ? AND date <= ?"));
    std::unique_ptr<DbStatement> statement = db.prepare(text);
    if (!whole_table) {
        statement->bind_all({from_date, to_date});
    }
    return statement;
}

// Dates bound to one statement: far below the parameters either engine takes
// (999 in the oldest SQLite, 65 535 on the server).
constexpr int dates_per_statement = 500;

// Hands `row` each row dated on one of `dates`, with the `parts` as columns,
// read a few hundred dates at a time.
template <typename RowHandler>
void for_rows_on(DbConnection &db, const QString &table, const QString &parts, const QStringList &dates,
                 RowHandler &&row)
{
    std::unique_ptr<DbStatement> statement;
    int prepared_for = 0;
    for (int first = 0; first < dates.size(); first += dates_per_statement) {
        const int count = std::min(dates_per_statement, static_cast<int>(dates.size()) - first);
        if (count != prepared_for) {
            QStringList marks;
            marks.reserve(count);
            for (int index = 0; index < count; ++index) {
                marks.append(QStringLiteral("?"));
            }
            statement = db.prepare(QStringLiteral("SELECT %1 FROM \"%2\" WHERE date IN (%3)")
                                       .arg(parts, table, marks.join(QStringLiteral(", "))));
            prepared_for = count;
        } else {
            statement->reset();
        }
        for (int index = 0; index < count; ++index) {
            statement->bind(index + 1, dates.at(first + index));
        }
        while (statement->step()) {
            row(*statement);
        }
    }
}

// One row's key parts joined by the unit separator, as the program builds keys.
void joined_key(const DbStatement &statement, int count, std::string &key)
{
    key.clear();
    for (int index = 0; index < count; ++index) {
        if (index > 0) {
            key += '\x1f';
        }
        key.append(statement.text(index), static_cast<std::size_t>(statement.text_size(index)));
    }
}

// Each stored key of `table` on one of `dates`, joined as the import's check
// joins the file's.
void for_keys_on(DbConnection &db, const QString &table, const QStringList &columns, const QStringList &kopeck_columns,
                 const QStringList &dates, const std::function<void(const std::string &)> &take)
{
    const QString parts = key_parts(db, table, columns, kopeck_columns).join(QStringLiteral(", "));
    std::string key;
    for_rows_on(db, table, parts, dates, [&](const DbStatement &statement) {
        joined_key(statement, static_cast<int>(columns.size()), key);
        take(key);
    });
}

} // namespace

QSet<QString> DatabaseManager::get_record_keys_on(const QString &table, const QStringList &columns,
                                                  const QStringList &kopeck_columns, const QStringList &dates) const
{
    QSet<QString> keys;
    if (dates.isEmpty()) {
        return keys;
    }
    for_keys_on(*connect(), table, columns, kopeck_columns, dates, [&keys](const std::string &key) {
        keys.insert(QString::fromUtf8(key.data(), static_cast<int>(key.size())));
    });
    return keys;
}

std::vector<quint64> DatabaseManager::get_record_key_hashes_on(const QString &table, const QStringList &columns,
                                                               const QStringList &kopeck_columns,
                                                               const QStringList &dates, RecordKeyHash hash) const
{
    std::vector<quint64> keys;
    if (dates.isEmpty()) {
        return keys;
    }
    for_keys_on(*connect(), table, columns, kopeck_columns, dates,
                [&keys, hash](const std::string &key) { keys.push_back(hash(key.data(), key.size())); });
    return keys;
}

QSet<QString> DatabaseManager::get_record_keys(const QString &table, const QStringList &columns,
                                               const QStringList &kopeck_columns, const QString &from_date,
                                               const QString &to_date) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const QString separator = QStringLiteral(" || ") + db.dialect().unit_separator() + QStringLiteral(" || ");
    const std::unique_ptr<DbStatement> statement = record_keys_statement(
        db, table, key_parts(db, table, columns, kopeck_columns).join(separator), from_date, to_date);
    QSet<QString> keys;
    while (statement->step()) {
        keys.insert(QString::fromUtf8(statement->text(0), statement->text_size(0)));
    }
    return keys;
}

QSet<quint64> DatabaseManager::get_record_key_hashes(const QString &table, const QStringList &columns,
                                                     const QStringList &kopeck_columns, const QString &from_date,
                                                     const QString &to_date, RecordKeyHash hash) const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    // The columns apart and joined here: SQLite's own joining costs more than the reading.
    const std::unique_ptr<DbStatement> statement = record_keys_statement(
        db, table, key_parts(db, table, columns, kopeck_columns).join(QStringLiteral(", ")), from_date, to_date);
    QSet<quint64> keys;
    std::string key;
    int count = -1;
    while (statement->step()) {
        if (count < 0) {
            count = statement->column_count();
        }
        key.clear();
        for (int index = 0; index < count; ++index) {
            if (index > 0) {
                key += '\x1f';
            }
            key.append(statement->text(index), static_cast<std::size_t>(statement->text_size(index)));
        }
        keys.insert(hash(key.data(), key.size()));
    }
    return keys;
}

namespace {

// Two workstations' imports, or an import and an undo, one after the other:
// each reads the journal's last number before it writes.
void lock_journal(DbConnection &db)
{
    const QString lock = db.dialect().lock_table(QStringLiteral("import_journal"));
    if (!lock.isEmpty()) {
        db.run(lock);
    }
}

std::optional<std::pair<OdometerSource, QString>> reading_of_table(const QString &table)
{
    if (table == QLatin1String("maintenance")) {
        return std::pair{OdometerSource::maintenance, QStringLiteral("mileage")};
    }
    if (table == QLatin1String("expenses")) {
        return std::pair{OdometerSource::fuel, QStringLiteral("odometer")};
    }
    return std::nullopt;
}

// Tunes the connection for an import: before its transaction begins, which
// is when SQLite decides where a statement keeps the pages it changes.
void tune_for_import(DbConnection &db)
{
    for (const QString &tuning : db.dialect().import_tuning()) {
        db.run(tuning);
    }
}

// Writes an import's records, chunk by chunk, inside its transaction: each
// row, its journal entry, and first the cost items the rows refer to.
class ImportWriter
{
public:
    ImportWriter(DbConnection &db, const QString &table, const QString &file_name,
                 const std::optional<ImportJournalMark> &checked_at)
        : db_(db)
        , table_(table)
        , stamp_(Clock::now_stamp())
        , rows_(db, table, {created_column(), updated_column()})
        , stamps_{stamp_, stamp_}
        , journal_(db)
        , reading_(reading_of_table(table))
    {
        check_import_table(table);
        lock_journal(db);
        // Under the lock no other import or undo commits until this one ends.
        if (checked_at && journal_mark(db) != *checked_at) {
            throw ImportOvertakenError();
        }
        import_id_ = sql::query_value(db, QStringLiteral("SELECT COALESCE(MAX(import_id), 0) + 1 FROM import_journal"))
                         .toLongLong();
        file_name_ = file_name;
    }

    // False when `progress` (asked every 1000 rows of `total`) stops it.
    bool write(const ImportBatch &chunk, const ImportProgress &progress = {}, int total = 0)
    {
        if (chunk.table != table_) {
            throw std::invalid_argument("an import chunk of another table");
        }
        for (const auto &[type, name] : chunk.new_cost_items) {
            const std::unique_ptr<DbStatement> insert =
                db_.prepare(QStringLiteral("INSERT INTO infrastructure_categories (category_type, name, is_active) "
                                           "VALUES (?, ?, 1)") +
                            db_.dialect().returning_id());
            insert->bind_all({type, name});
            cost_item_ids_.append(insert->exec_insert());
            // Noted under the negated id: the journal's key is the import and
            // the record, and a cost item may share its id with a record.
            sql::execute(db_,
                         QStringLiteral("INSERT INTO import_journal (import_id, table_name, record_id, file_name, "
                                        "imported_at) VALUES (?, ?, ?, ?, ?)"),
                         {import_id_, cost_items_table, -cost_item_ids_.constLast(), file_name_, stamp_});
        }
        const QString cost_item_column = QStringLiteral("category_id");
        // Rows wait in a set until it is full, the columns change or the
        // progress is due: it is asked at every thousandth row, as row by row.
        QVector<Record> set;
        int set_limit = 0;
        for (const Record &source : chunk.rows) {
            Record values = source;
            if (values.contains(created_column()) || values.contains(updated_column())) {
                // Stamps are the store's: the row's own give way.
                values.remove(created_column());
                values.remove(updated_column());
            }
            const auto cost_item = values.constFind(cost_item_column);
            if (cost_item != values.cend() && cost_item->toLongLong() < 0) {
                const qint64 index = -cost_item->toLongLong() - 1;
                if (index >= cost_item_ids_.size()) {
                    throw std::invalid_argument("an imported row refers to a cost item the import does not add");
                }
                values.insert(cost_item_column, cost_item_ids_.at(static_cast<int>(index)));
            }
            if (!set.isEmpty() && !SetInserter::same_columns(values, set.constFirst())) {
                if (!write_set(set, progress, total)) {
                    return false;
                }
            }
            if (set.isEmpty()) {
                set_limit =
                    std::min(rows_.set_size(static_cast<int>(values.size())), progress_every - done_ % progress_every);
            }
            set.append(std::move(values));
            if (set.size() >= set_limit && !write_set(set, progress, total)) {
                return false;
            }
        }
        return write_set(set, progress, total);
    }

    int done() const { return done_; }

private:
    // Progress is asked every so many rows: the question costs more than a row.
    static constexpr int progress_every = 1000;

    // Stores `set` (emptied) with its journal rows and readings; false when
    // `progress`, due at its last row, stops the import.
    bool write_set(QVector<Record> &set, const ImportProgress &progress, int total)
    {
        if (set.isEmpty()) {
            return true;
        }
        const QVector<qint64> ids = rows_.insert(set, stamps_);
        if (reading_) {
            for (int index = 0; index < set.size(); ++index) {
                const Record &values = set.at(index);
                odometer_rows::record(db_, values.value(QStringLiteral("vehicle_id")),
                                      values.value(QStringLiteral("date")).toString(), values.value(reading_->second),
                                      reading_->first, static_cast<qlonglong>(ids.at(index)));
            }
        }
        journal_.insert({import_id_, table_}, ids, {file_name_, stamp_});
        done_ += static_cast<int>(set.size());
        set.clear();
        return !(progress && (done_ % progress_every == 0 || done_ == total) && !progress(done_, total));
    }

    static QString created_column() { return QStringLiteral("created_at"); }
    static QString updated_column() { return QStringLiteral("updated_at"); }

    DbConnection &db_;
    QString table_;
    QString stamp_;
    SetInserter rows_;
    QVariantList stamps_;
    JournalInserter journal_;
    // A maintenance entry's mileage and a fill-up's odometer are readings.
    std::optional<std::pair<OdometerSource, QString>> reading_;
    QVector<qint64> cost_item_ids_;
    qint64 import_id_ = 0;
    QString file_name_;
    int done_ = 0;
};

} // namespace

ImportJournalMark DatabaseManager::import_journal_mark() const
{
    const DbConnectionPtr connection = connect();
    return journal_mark(*connection);
}

std::optional<int> DatabaseManager::import_records(const ImportBatch &batch, const ImportProgress &progress,
                                                   const std::optional<ImportJournalMark> &checked_at)
{
    check_import_table(batch.table);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    tune_for_import(db);
    DbTransaction transaction(db, DbTransaction::Kind::write);
    check_journal(db);
    ImportWriter writer(db, batch.table, batch.file_name, checked_at);
    if (!writer.write(batch, progress, static_cast<int>(batch.rows.size()))) {
        return std::nullopt; // the transaction rolls back
    }
    transaction.commit();
    return writer.done();
}

std::optional<int> DatabaseManager::import_streamed(const QString &table, const QString &file_name,
                                                    const ImportProducer &produce,
                                                    const std::optional<ImportJournalMark> &checked_at)
{
    check_import_table(table);
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    tune_for_import(db);
    DbTransaction transaction(db, DbTransaction::Kind::write);
    check_journal(db);
    ImportWriter writer(db, table, file_name, checked_at);
    if (!produce([&writer](const ImportBatch &chunk) { writer.write(chunk); })) {
        return std::nullopt;
    }
    transaction.commit();
    return writer.done();
}

namespace {

// The last import with records still there: its table, their ids, and the
// cost items it added. A later import whose records are all gone is passed
// over, so the one before stays within reach.
struct LastImport
{
    qint64 import_id = 0;
    QString table;
    QString imported_at;
    QVariantList ids;
    QVariantList cost_items;
};

std::optional<LastImport> read_last_import(DbConnection &db)
{
    if (!has_journal(db)) {
        return std::nullopt; // no import could be noted in this file
    }
    const RecordList imports = sql::query(
        db, QStringLiteral("SELECT import_id, MIN(table_name) AS table_name, MIN(imported_at) AS imported_at "
                           "FROM import_journal WHERE record_id > 0 GROUP BY import_id "
                           "ORDER BY import_id DESC"));
    for (const Record &import : imports) {
        LastImport result;
        result.import_id = import.value(QStringLiteral("import_id")).toLongLong();
        result.table = import.value(QStringLiteral("table_name")).toString();
        result.imported_at = import.value(QStringLiteral("imported_at")).toString();
        check_import_table(result.table);
        const QString still_there = is_register(result.table) ? QStringLiteral(" AND t.is_active = 1") : QString();
        for (const Record &row : sql::query(
                 db,
                 QStringLiteral("SELECT j.record_id FROM import_journal AS j JOIN \"%1\" AS t ON t.id = j.record_id "
                                "WHERE j.import_id = ? AND j.record_id > 0%2")
                     .arg(result.table, still_there),
                 {result.import_id})) {
            result.ids.append(row.value(QStringLiteral("record_id")));
        }
        if (result.ids.isEmpty()) {
            continue;
        }
        for (const Record &row : sql::query(db,
                                            QStringLiteral("SELECT -record_id AS id FROM import_journal "
                                                           "WHERE import_id = ? AND table_name = ? AND record_id < 0"),
                                            {result.import_id, cost_items_table})) {
            result.cost_items.append(row.value(QStringLiteral("id")));
        }
        return result;
    }
    return std::nullopt;
}

// How a record of the import is shown in the question before the undo.
QString record_label(const QString &table, const Record &row)
{
    if (table == QStringLiteral("vehicles")) {
        return row.value(QStringLiteral("license_plate")).toString();
    }
    if (table == QStringLiteral("drivers")) {
        return row.value(QStringLiteral("full_name")).toString();
    }
    const QDate date = QDate::fromString(row.value(QStringLiteral("date")).toString(), Qt::ISODate);
    return date.isValid() ? QStringLiteral("запись от %1").arg(format_date(date))
                          : QStringLiteral("запись №%1").arg(row.value(QStringLiteral("id")).toLongLong());
}

} // namespace

int DatabaseManager::count_last_import() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const std::optional<LastImport> last = read_last_import(db);
    return last ? static_cast<int>(last->ids.size()) : 0;
}

QStringList DatabaseManager::changed_since_last_import() const
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    const std::optional<LastImport> last = read_last_import(db);
    if (!last) {
        return {};
    }
    const QString still_there = is_register(last->table) ? QStringLiteral(" AND t.is_active = 1") : QString();
    QStringList labels;
    for (const Record &row :
         sql::query(db,
                    QStringLiteral("SELECT t.* FROM import_journal AS j JOIN \"%1\" AS t ON t.id = j.record_id "
                                   "WHERE j.import_id = ? AND j.record_id > 0 AND t.updated_at <> j.imported_at%2 "
                                   "ORDER BY t.id")
                        .arg(last->table, still_there),
                    {last->import_id})) {
        labels.append(record_label(last->table, row));
    }
    return labels;
}

int DatabaseManager::undo_last_import()
{
    const DbConnectionPtr connection = connect();
    DbConnection &db = *connection;
    DbTransaction transaction(db, DbTransaction::Kind::write);
    lock_journal(db);
    const std::optional<LastImport> last = read_last_import(db);
    if (!last) {
        return 0;
    }
    // Vehicles and drivers leave as a delete takes them: a vehicle ends its
    // assignment and loses its driver, a driver leaves the vehicles and the
    // open assignments.
    if (last->table == QStringLiteral("vehicles")) {
        for (const QVariant &id : last->ids) {
            fleet_removal::remove_vehicle(db, id);
        }
    } else if (last->table == QStringLiteral("drivers")) {
        for (const QVariant &id : last->ids) {
            fleet_removal::remove_driver(db, id);
        }
    } else {
        const std::unique_ptr<DbStatement> statement =
            db.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE id = ?").arg(last->table));
        const std::optional<std::pair<OdometerSource, QString>> reading = reading_of_table(last->table);
        for (const QVariant &id : last->ids) {
            statement->reset();
            statement->bind_all({id});
            statement->exec();
            if (reading) {
                odometer_rows::remove(db, reading->first, id.toLongLong());
            }
        }
    }
    // A cost item the import added goes with it unless something else uses it.
    for (const QVariant &item : last->cost_items) {
        sql::execute(db,
                     QStringLiteral("DELETE FROM infrastructure_categories WHERE id = ? AND NOT EXISTS "
                                    "(SELECT 1 FROM infrastructure_expenses WHERE category_id = ?)"),
                     {item, item});
    }
    // Taken back whole (with the later imports of which nothing was left):
    // the next undo is of the import before.
    sql::execute(db, QStringLiteral("DELETE FROM import_journal WHERE import_id >= ?"), {last->import_id});
    transaction.commit();
    return static_cast<int>(last->ids.size());
}
