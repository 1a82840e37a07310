/*
 * Copies a whole database table by table into an empty one, then checks the two against each
 * other. The copying order, the handling of ids and the money columns are worked out from the
 * layout's CREATE TABLE texts, so the wording of those matters here. copy() writes in one
 * transaction and compares after the commit; a caller learns of a difference only from the report.
 * save_to_file() builds a new file with its layout, then uses copy().
 */
#include "store/data_transfer.h"

#include "store/db_connection.h"
#include "store/db_transaction.h"
#include "store/schema.h"
#include "store/schema_upgrade.h"
#include "store/sql.h"
#include "store/sqlite_engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// The tables every new database fills with its defaults: replaced by the source's.
const QStringList default_tables = {QStringLiteral("settings"), QStringLiteral("infrastructure_categories")};

// The list that copying, comparing and the emptiness check all go by: a table not in it would be
// left out of all three.
QVector<schema::Table> all_tables()
{
    QVector<schema::Table> tables = schema::tables();
    tables.append(schema::import_journal());
    tables.append(schema::odometer_readings());
    return tables;
}

QString create_sql_of(const QString &table)
{
    for (const schema::Table &candidate : all_tables()) {
        if (candidate.name == table) {
            return candidate.create_sql;
        }
    }
    return {};
}

// The columns the layout declares REAL: money, and the one measure (compared to the kopeck all the same).
QStringList real_columns(const QString &table)
{
    // Relies on one column per line: "    amount REAL NOT NULL" gives amount. Without the
    // multiline option ^ would match only at the start of the whole text.
    static const QRegularExpression real(QStringLiteral(R"(^\s*(\w+) REAL)"), QRegularExpression::MultilineOption);
    QStringList columns;
    auto it = real.globalMatch(create_sql_of(table));
    while (it.hasNext()) {
        columns.append(it.next().captured(1));
    }
    return columns;
}

bool has_id(const QString &table)
{
    // Matched letter for letter: a table whose id is declared in other words is copied unordered
    // and its id counter is left alone.
    return create_sql_of(table).contains(QLatin1String("id INTEGER PRIMARY KEY AUTOINCREMENT"));
}

qint64 kopecks(const QVariant &sum)
{
    // Sums of REAL values carry binary fractions: 19.99 * 100 is 1998.9999999999998, which must
    // round to 1999, not be cut to 1998. Whole kopecks can then be compared exactly.
    return static_cast<qint64>(std::llround(sum.toDouble() * 100.0));
}

QString money_text(qint64 kopeck_sum)
{
    return QLocale(QLocale::Russian).toString(static_cast<double>(kopeck_sum) / 100.0, 'f', 2);
}

} // namespace

bool DataTransfer::TableCheck::matches() const
{
    if (source_rows != target_rows) {
        return false;
    }
    for (const Sum &sum : sums) {
        if (sum.source != sum.target) {
            return false;
        }
    }
    return true;
}

bool DataTransfer::Report::matches() const
{
    for (const TableCheck &table : tables) {
        if (!table.matches()) {
            return false;
        }
    }
    return true;
}

QString DataTransfer::Report::text() const
{
    QStringList lines;
    for (const TableCheck &table : tables) {
        QString line = QStringLiteral("%1: %2 %3 %4")
                           .arg(table.table)
                           .arg(table.source_rows)
                           .arg(table.source_rows == table.target_rows ? QStringLiteral("=") : QStringLiteral("≠"))
                           .arg(table.target_rows);
        for (const TableCheck::Sum &sum : table.sums) {
            line +=
                QStringLiteral("; %1 %2 %3 %4")
                    .arg(sum.column, money_text(sum.source),
                         sum.source == sum.target ? QStringLiteral("=") : QStringLiteral("≠"), money_text(sum.target));
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// Repeated passes take each table whose references are already placed. If incomes stood before
// vehicles and referred to it, the first pass would place vehicles and the second incomes. A
// table's reference to itself is ignored, or it would never be ready.
QStringList DataTransfer::tables_in_order()
{
    static const QRegularExpression reference(QStringLiteral(R"(REFERENCES (\w+))"));
    QStringList ordered;
    QVector<schema::Table> pending = all_tables();
    while (!pending.isEmpty()) {
        const int before = pending.size();
        for (auto it = pending.begin(); it != pending.end();) {
            bool ready = true;
            auto refs = reference.globalMatch(it->create_sql);
            while (refs.hasNext()) {
                const QString target = refs.next().captured(1);
                if (target != it->name && !ordered.contains(target)) {
                    ready = false;
                }
            }
            if (ready) {
                ordered.append(it->name);
                it = pending.erase(it);
            } else {
                ++it;
            }
        }
        if (pending.size() == before) {
            // A cycle: the rest in the layout's order.
            for (const schema::Table &table : pending) {
                ordered.append(table.name);
            }
            break;
        }
    }
    return ordered;
}

bool DataTransfer::target_is_empty(DbConnection &target)
{
    for (const QString &table : tables_in_order()) {
        if (default_tables.contains(table)) {
            continue;
        }
        if (sql::query_value(target, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong() > 0) {
            return false;
        }
    }
    return true;
}

DataTransfer::Report DataTransfer::compare(DbConnection &source, DbConnection &target)
{
    Report report;
    for (const QString &table : tables_in_order()) {
        TableCheck check;
        check.table = table;
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
        check.source_rows = sql::query_value(source, count).toLongLong();
        check.target_rows = sql::query_value(target, count).toLongLong();
        for (const QString &column : real_columns(table)) {
            TableCheck::Sum sum;
            sum.column = column;
            sum.source = kopecks(sql::query_value(
                source, QStringLiteral("SELECT %1 FROM %2").arg(source.dialect().total(column), table)));
            sum.target = kopecks(sql::query_value(
                target, QStringLiteral("SELECT %1 FROM %2").arg(target.dialect().total(column), table)));
            check.sums.append(sum);
        }
        report.rows += check.source_rows;
        report.tables.append(check);
    }
    return report;
}

DataTransfer::Report DataTransfer::copy(DbConnection &source, DbConnection &target, const Progress &progress)
{
    const QStringList tables = tables_in_order();
    qint64 total = 0;
    for (const QString &table : tables) {
        total += sql::query_value(source, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }

    // The emptiness check and the deletes sit inside the transaction, so a refusal or a later
    // throw leaves the target with its own defaults.
    DbTransaction transaction(target, DbTransaction::Kind::write);
    if (!target_is_empty(target)) {
        throw std::runtime_error(
            QStringLiteral("в базе данных на сервере уже есть записи: данные переносятся только в пустую базу")
                .toStdString());
    }
    for (const QString &table : default_tables) {
        sql::execute(target, QStringLiteral("DELETE FROM %1").arg(table));
    }
    qint64 done = 0;
    for (const QString &table : tables) {
        const QStringList target_columns = target.table_columns(table);
        QStringList columns;
        // Only columns known to both sides are copied, and they are named in the insert since
        // their order may differ. One that only the target has is left to its default there.
        for (const QString &column : source.table_columns(table)) {
            if (target_columns.contains(column)) {
                columns.append(column);
            }
        }
        QStringList names;
        QStringList marks;
        for (const QString &column : columns) {
            names.append(sql::quoted_name(column));
            marks.append(QStringLiteral("?"));
        }
        const std::unique_ptr<DbStatement> read =
            source.prepare(QStringLiteral("SELECT %1 FROM %2%3")
                               .arg(names.join(QStringLiteral(", ")), table,
                                    has_id(table) ? QStringLiteral(" ORDER BY id") : QString()));
        // Many rows a statement: one round trip to a server per batch, not per row.
        const int batch = std::max(1, std::min(500, 30000 / std::max(1, static_cast<int>(columns.size()))));
        const QString row_marks = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        // Builds an insert for the given number of rows: two rows of three columns give VALUES (?,
        // ?, ?), (?, ?, ?).
        const auto insert_of = [&](int rows) {
            QStringList values;
            for (int row = 0; row < rows; ++row) {
                values.append(row_marks);
            }
            return target.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                      .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        };
        // Prepared once per table and run for every full batch. The batch size keeps the bound
        // values at 30000 or fewer: 12 columns give 500 rows (6000 values), 100 columns give 300.
        const std::unique_ptr<DbStatement> full = insert_of(batch);
        QVariantList pending;
        // Values lie row after row in pending, and their number must equal the statement's marks.
        // The statement is reset first, as it may have run already; parameters count from 1, the
        // list from 0.
        const auto flush = [&](DbStatement &statement) {
            statement.reset();
            for (int index = 0; index < pending.size(); ++index) {
                statement.bind(index + 1, pending.at(index));
            }
            statement.exec();
            pending.clear();
        };
        const int width = static_cast<int>(columns.size());
        while (read->step()) {
            for (int index = 0; index < width; ++index) {
                pending.append(read->value(index));
            }
            ++done;
            if (pending.size() == batch * width) {
                flush(*full);
            }
            // Asked after every 1000th row and after the last: 2500 rows give calls at 1000, 2000
            // and 2500. The count is of rows read over all tables, the latest of which may still
            // wait in pending. The throw leaves before commit(), so the rows already written are
            // not kept.
            if (progress && (done % 1000 == 0 || done == total) && !progress(done, total)) {
                throw std::runtime_error(QStringLiteral("перенос данных отменен: ничего не перенесено").toStdString());
            }
        }
        // The rest that fills no batch: of 1234 rows in batches of 500, 234 remain and get a
        // statement of their own size.
        if (!pending.isEmpty()) {
            flush(*insert_of(static_cast<int>(pending.size()) / width));
        }
        // The rows brought their own ids, and explicit ids do not advance a PostgreSQL sequence: a
        // later new record could otherwise be given an id already taken.
        if (has_id(table)) {
            for (const QString &statement : target.dialect().ids_taken(table)) {
                target.run(statement);
            }
        }
        for (const QString &statement : target.dialect().after_bulk_write(table)) {
            target.run(statement);
        }
    }
    transaction.commit();
    // The data is already committed: a difference found here is reported, not undone.
    return compare(source, target);
}

DataTransfer::Report DataTransfer::save_to_file(DbConnection &source, const QString &path, const Progress &progress)
{
    // Must stay ahead of the try: the handler below removes the file, which may only happen to one
    // made here.
    if (QFileInfo::exists(path)) {
        throw std::runtime_error(QStringLiteral("файл %1 уже есть: данные сохраняются только в новый файл")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    }
    try {
        const SqliteEngine file(path);
        const DbConnectionPtr target = file.connect();
        {
            // Committed in a block of its own, because copy() opens its own transaction on this
            // connection.
            DbTransaction layout(*target, DbTransaction::Kind::write);
            schema::create_layout(*target, schema::current_version());
            layout.commit();
        }
        return copy(source, *target, progress);
    } catch (...) {
        // The connection and the engine are locals of the try block, so they are destroyed before
        // the file is removed.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
}
