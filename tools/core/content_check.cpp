/*
 * Tests a database's values against what its column names and nullability call for, then its
 * foreign keys, and words the first problem found in Russian. problem_of() takes the tables in
 * turn; values_problem() gets the columns to test from checked_columns() and turns each into an
 * SQL condition with wrong_value(), so SQLite does the scanning and only counts come back.
 * References are looked at only once no table has a wrong value.
 */
#include "tools/core/content_check.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QStringList>
#include <QVector>

#include <sqlite3.h>

namespace {

enum class Kind
{
    amount,
    date,
    id,
};

struct Column
{
    QString name;
    Kind kind;
    bool nullable;
};

// A quote inside the name is doubled, so a"b becomes "a""b" and stays one SQL identifier.
QString quoted(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

bool is_date_name(const QString &name)
{
    return name == QLatin1String("date") || name.endsWith(QLatin1String("_date")) ||
           name.endsWith(QLatin1String("_expiry"));
}

bool is_amount_name(const QString &name)
{
    return name == QLatin1String("amount") || name == QLatin1String("price") || name.endsWith(QLatin1String("_cost"));
}

bool is_id_name(const QString &name)
{
    return name == QLatin1String("id") || name.endsWith(QLatin1String("_id"));
}

// The columns of `table` whose values have a kind to check.
QVector<Column> checked_columns(SQLite::Database &file, const QString &table)
{
    SQLite::Statement query(file, "SELECT name, \"notnull\", pk FROM pragma_table_info(?) ORDER BY cid");
    query.bind(1, table.toStdString());
    QVector<Column> columns;
    while (query.executeStep()) {
        const QString name = QString::fromStdString(query.getColumn(0).getString());
        const bool nullable = query.getColumn(1).getInt() == 0 && query.getColumn(2).getInt() == 0;
        if (is_id_name(name)) {
            columns.append({name, Kind::id, nullable});
        } else if (is_date_name(name)) {
            columns.append({name, Kind::date, nullable});
        } else if (is_amount_name(name)) {
            columns.append({name, Kind::amount, nullable});
        }
    }
    return columns;
}

// An SQL condition true for a value of `column` that is not of its kind.
QString wrong_value(const Column &column)
{
    const QString name = quoted(column.name);
    QString sound;
    switch (column.kind) {
    case Kind::amount:
        sound = QStringLiteral("typeof(%1) IN ('integer', 'real')").arg(name);
        break;
    case Kind::id:
        sound = QStringLiteral("typeof(%1) = 'integer'").arg(name);
        break;
    // In a required date an empty text is wrong. The closing * lets text follow the day, so
    // '2024-05-01 10:00' passes.
    case Kind::date:
        // The store writes ASCII "YYYY-MM-DD"; an optional date left empty
        // is an empty text.
        sound = QStringLiteral("(typeof(%1) = 'text' AND (%1 GLOB "
                               "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]*'%2))")
                    .arg(name, column.nullable ? QStringLiteral(" OR %1 = ''").arg(name) : QString());
        break;
    }
    // typeof() of a NULL is 'null', which fits no kind, so an optional column has to let NULL
    // through first; in a required one it counts as wrong.
    if (column.nullable) {
        // Both texts go in through one arg() call, so a column name holding something like %2 is
        // not filled in again.
        sound = QStringLiteral("(%1 IS NULL OR %2)").arg(name, sound);
    }
    return QStringLiteral("NOT ") + sound;
}

// "в 1 строке", "в 3 строках", "в 21 строке".
QString in_rows(qint64 count)
{
    // 21 takes the singular (21 % 10 is 1, 21 % 100 is 21); 11 and 111 take the plural, as both
    // leave 11 after % 100.
    const bool one = count % 10 == 1 && count % 100 != 11;
    return QStringLiteral("в %1 %2").arg(count).arg(one ? QStringLiteral("строке") : QStringLiteral("строках"));
}

QString kind_of_value(const QString &sqlite_type, Kind wanted)
{
    if (sqlite_type == QLatin1String("null")) {
        return QStringLiteral("пустое значение");
    }
    if (sqlite_type == QLatin1String("blob")) {
        return QStringLiteral("двоичные данные");
    }
    if (sqlite_type == QLatin1String("real")) {
        return QStringLiteral("дробное число");
    }
    if (sqlite_type == QLatin1String("integer")) {
        return QStringLiteral("число");
    }
    return wanted == Kind::date ? QStringLiteral("текст не в виде даты") : QStringLiteral("текст");
}

QString values_problem(SQLite::Database &file, const QString &table)
{
    const QVector<Column> columns = checked_columns(file, table);
    if (columns.isEmpty()) {
        return {};
    }
    // One pass over the table counts the wrong values of every column.
    QStringList sums;
    // Each condition is 0 or 1, so its SUM is the number of wrong rows; over an empty table SUM is
    // NULL, which IFNULL makes 0.
    for (const Column &column : columns) {
        sums.append(QStringLiteral("IFNULL(SUM(%1), 0)").arg(wrong_value(column)));
    }
    SQLite::Statement counts(
        file, QStringLiteral("SELECT %1 FROM %2").arg(sums.join(QStringLiteral(", ")), quoted(table)).toStdString());
    if (!counts.executeStep()) {
        return {};
    }
    for (int i = 0; i < columns.size(); ++i) {
        const qint64 wrong = counts.getColumn(i).getInt64();
        if (wrong == 0) {
            continue;
        }
        const Column &column = columns.at(i);
        // The count does not say what the wrong values are, so a second query takes the type of
        // one of them, and the message describes them all by it.
        SQLite::Statement first(file, QStringLiteral("SELECT typeof(%1) FROM %2 WHERE %3 LIMIT 1")
                                          .arg(quoted(column.name), quoted(table), wrong_value(column))
                                          .toStdString());
        const QString type = first.executeStep() ? QString::fromStdString(first.getColumn(0).getString()) : QString();
        return QStringLiteral("в таблице %1 столбец %2 содержит %3 %4")
            .arg(table, column.name, kind_of_value(type, column.kind), in_rows(wrong));
    }
    return {};
}

QStringList tables_of(SQLite::Database &file)
{
    // A bare _ in LIKE matches any character; escaped, it leaves out only names that begin with
    // sqlite_, such as sqlite_sequence.
    SQLite::Statement query(file, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                  "ESCAPE '\\' ORDER BY rowid");
    QStringList names;
    while (query.executeStep()) {
        names.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return names;
}

QString references_problem(SQLite::Database &file)
{
    // With GROUP BY no broken reference means no row at all; a bare COUNT(*) would still return
    // one row, holding 0.
    SQLite::Statement query(file, "SELECT \"table\", parent, COUNT(*) FROM pragma_foreign_key_check "
                                  "GROUP BY \"table\", parent ORDER BY MIN(rowid) LIMIT 1");
    if (!query.executeStep()) {
        return {};
    }
    return QStringLiteral("в таблице %1 есть ссылки на несуществующие записи таблицы %2 %3")
        .arg(QString::fromStdString(query.getColumn(0).getString()),
             QString::fromStdString(query.getColumn(1).getString()), in_rows(query.getColumn(2).getInt64()));
}

// The progress handler's question whether to go on.
struct StopAsked
{
    const BackupWriter::Progress &progress;
    bool stopped = false;

    static int ask(void *self)
    {
        auto *stop = static_cast<StopAsked *>(self);
        // A stop is kept: progress is not asked again, and the 1 returned makes SQLite abort the
        // running statement.
        stop->stopped = stop->stopped || !stop->progress(-1);
        return stop->stopped ? 1 : 0;
    }
};

} // namespace

QString ContentCheck::problem_of(SQLite::Database &file, const BackupWriter::Progress &progress)
{
    StopAsked stop{progress};
    constexpr int steps_per_question = 100000;
    if (progress) {
        sqlite3_progress_handler(file.getHandle(), steps_per_question, &StopAsked::ask, &stop);
    }
    // The handler holds the address of the local `stop`, so it must be off the connection before
    // this function returns. A connection has room for one handler, so without a `progress` the
    // present one is left alone.
    const auto unset = [&file, &progress] {
        if (progress) {
            sqlite3_progress_handler(file.getHandle(), 0, nullptr, nullptr);
        }
    };
    try {
        QString problem;
        for (const QString &table : tables_of(file)) {
            problem = values_problem(file, table);
            if (!problem.isEmpty()) {
                break;
            }
        }
        if (problem.isEmpty()) {
            problem = references_problem(file);
        }
        unset();
        return problem;
    } catch (const SQLite::Exception &) {
        unset();
        // An aborted statement arrives here as an SQLite exception too; the flag tells a stop
        // through `progress` from a real error, which goes on unchanged.
        if (stop.stopped) {
            throw BackupWriter::Stopped();
        }
        throw;
    }
}
