/*
 * Decides whether a database file fits the program by comparing its catalogue with layouts that
 * schema::create_layout builds in memory. The version is checked first, because an unknown one has
 * no layout to compare with. One pass over the file then sorts its objects into known and foreign,
 * and a pass over the layout of its version looks for missing tables and columns. Findings are
 * collected before one is reported, so the order of the final checks picks the reason.
 */
#include "store/schema_check.h"

#include "store/schema.h"
#include "store/schema_upgrade.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

struct SchemaObject
{
    QString type;
    QString name;
    QString sql;
};

QVector<SchemaObject> objects_of(SQLite::Database &db)
{
    QVector<SchemaObject> objects;
    // SQLite keeps no SQL for the indexes it makes behind keys and UNIQUE constraints; IFNULL
    // turns that NULL into the empty text is_sqlite_own tests for.
    SQLite::Statement query(db, "SELECT type, name, IFNULL(sql, '') FROM sqlite_master ORDER BY rowid");
    while (query.executeStep()) {
        objects.append({QString::fromStdString(query.getColumn(0).getString()),
                        QString::fromStdString(query.getColumn(1).getString()),
                        QString::fromStdString(query.getColumn(2).getString())});
    }
    return objects;
}

QStringList columns_of(SQLite::Database &db, const QString &table)
{
    SQLite::Statement query(db, "SELECT name FROM pragma_table_info(?)");
    query.bind(1, table.toStdString());
    QStringList columns;
    while (query.executeStep()) {
        columns.append(QString::fromStdString(query.getColumn(0).getString()));
    }
    return columns;
}

// SQLite's own bookkeeping: the AUTOINCREMENT counters, ANALYZE's figures and
// the indexes behind the keys and UNIQUE constraints.
bool is_sqlite_own(const SchemaObject &object)
{
    if (!object.name.startsWith(QLatin1String("sqlite_"))) {
        return false;
    }
    // A trigger, a view or an index with SQL under such a name is not skipped and still faces the
    // foreign check.
    return object.type == QLatin1String("table") || (object.type == QLatin1String("index") && object.sql.isEmpty());
}

QString kind_text(const QString &type)
{
    if (type == QLatin1String("table")) {
        return QStringLiteral("таблица");
    }
    if (type == QLatin1String("index")) {
        return QStringLiteral("индекс");
    }
    if (type == QLatin1String("trigger")) {
        return QStringLiteral("триггер");
    }
    if (type == QLatin1String("view")) {
        return QStringLiteral("представление");
    }
    return type;
}

// The first few names and how many more: a box stays readable.
QString listed(const QStringList &names, const QString &separator = QStringLiteral(", "))
{
    constexpr int shown = 5;
    // Seven names give the first five and "и ещё 2"; exactly five get no ending.
    QString text = names.mid(0, shown).join(separator);
    if (names.size() > shown) {
        text += QStringLiteral(" и ещё %1").arg(names.size() - shown);
    }
    return text;
}

} // namespace

QString SchemaCheck::problem_of(SQLite::Database &file)
{
    const int version = schema::file_version(file);
    if (version > schema::current_version()) {
        return schema::newer_version_reason();
    }
    // user_version is signed, so a negative number can be read. Without this check create_layout
    // would treat it as a layout with no steps.
    if (version < 0) {
        return QStringLiteral("неизвестная версия файла данных (%1)").arg(version);
    }

    // The program's own layouts, built in memory: the newest one says what
    // may be in a file, the one of the file's version what must be.
    SQLite::Database newest(":memory:", SQLite::OPEN_READWRITE);
    schema::create_layout(newest, schema::current_version());
    SQLite::Database of_version(":memory:", SQLite::OPEN_READWRITE);
    // A file at version 0 must hold only the base tables, yet an import_journal already in it is
    // allowed, since the newest layout has one.
    schema::create_layout(of_version, version);

    QHash<QString, QString> allowed; // "type name" -> sql
    for (const SchemaObject &object : objects_of(newest)) {
        if (!is_sqlite_own(object)) {
            allowed.insert(object.type + QLatin1Char(' ') + object.name, object.sql);
        }
    }

    QSet<QString> present_tables;
    QStringList foreign;
    for (const SchemaObject &object : objects_of(file)) {
        if (is_sqlite_own(object)) {
            continue;
        }
        const auto known = allowed.constFind(object.type + QLatin1Char(' ') + object.name);
        // A table passes by name alone, as its columns are compared below. An index must also
        // match the stored SQL text.
        const bool own =
            known != allowed.cend() && (object.type == QLatin1String("table") || known.value() == object.sql);
        if (!own) {
            foreign.append(kind_text(object.type) + QLatin1Char(' ') + object.name);
        } else if (object.type == QLatin1String("table")) {
            present_tables.insert(object.name);
        }
    }
    QStringList missing_tables;
    QStringList missing_columns;
    for (const SchemaObject &object : objects_of(of_version)) {
        if (object.type != QLatin1String("table") || is_sqlite_own(object)) {
            continue;
        }
        if (!present_tables.contains(object.name)) {
            missing_tables.append(object.name);
            continue;
        }
        const QStringList present = columns_of(file, object.name);
        QStringList lacking;
        // Compared one way only: extra columns in the file are accepted.
        for (const QString &column : columns_of(of_version, object.name)) {
            if (!present.contains(column)) {
                lacking.append(column);
            }
        }
        if (!lacking.isEmpty()) {
            missing_columns.append(QStringLiteral("в таблице %1 нет столбцов %2").arg(object.name, listed(lacking)));
        }
    }
    // Reported before foreign objects, so a database of another program is named as such instead
    // of by its contents.
    if (!missing_tables.isEmpty()) {
        return QStringLiteral("это не база данных программы: нет таблиц %1").arg(listed(missing_tables));
    }
    if (!foreign.isEmpty()) {
        return QStringLiteral("в файле есть чужие объекты: %1").arg(listed(foreign));
    }

    // With three tables short of columns, the first is described and "и ещё в 2 таблицах" follows.
    if (!missing_columns.isEmpty()) {
        const QString more = missing_columns.size() > 1
                                 ? QStringLiteral(" (и ещё в %1 таблицах)").arg(missing_columns.size() - 1)
                                 : QString();
        return QStringLiteral("это не база данных программы: ") + missing_columns.first() + more;
    }
    return {};
}
