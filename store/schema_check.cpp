#include "store/schema_check.h"

#include "store/schema.h"
#include "store/schema_upgrade.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QHash>
#include <QStringList>
#include <QVector>

#include <algorithm>

namespace {

// One row of sqlite_master: a table, index, trigger or view.
struct SchemaObject
{
    QString type;
    QString name;
    // Empty where SQLite stores NULL, as it does for the index behind a UNIQUE constraint;
    // is_sqlite_own() relies on that.
    QString sql;
};

// Keeps the row order of sqlite_master, which is also the order in which problem_of() lists
// missing tables and foreign objects.
QVector<SchemaObject> objects_of(SQLite::Database &db)
{
    QVector<SchemaObject> objects;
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

// The first few names and how many more: a box stays readable.
QString listed(const QStringList &names, const QString &separator = QStringLiteral(", "))
{
    // Seven names give the first five and " и ещё 2"; five or fewer are shown in full.
    constexpr int shown = 5;
    QString text = names.mid(0, shown).join(separator);
    if (names.size() > shown) {
        text += QStringLiteral(" и ещё %1").arg(names.size() - shown);
    }
    return text;
}

// One column as SQLite reports it. The fields decide equality, and text() words them for the
// message shown when two declarations differ.
struct ColumnDeclaration
{
    QString name;
    QString type;
    bool not_null = false;
    QString default_value; // as written, empty for none
    // Counts from 1 inside the key: in import_journal, import_id has 1 and record_id has 2, so a
    // key with its columns swapped compares as different.
    int key_position = 0;  // 0 outside the primary key

    // Leaves out the name, which the message gives separately. The current_mileage column of
    // vehicles reads "INTEGER DEFAULT 0".
    QString text() const
    {
        QString out = type.isEmpty() ? QStringLiteral("без типа") : type;
        if (not_null) {
            out += QStringLiteral(" NOT NULL");
        }
        if (!default_value.isEmpty()) {
            out += QStringLiteral(" DEFAULT ") + default_value;
        }
        if (key_position > 0) {
            out += QStringLiteral(" PRIMARY KEY");
        }
        return out;
    }
    // The place of a column within its table is not compared, so a column appended by ALTER TABLE
    // equals one declared in the middle. Defaults are compared as written: 0 and '0' differ.
    bool operator==(const ColumnDeclaration &other) const
    {
        return name == other.name && type == other.type && not_null == other.not_null &&
               default_value == other.default_value && key_position == other.key_position;
    }
};

QVector<ColumnDeclaration> declarations_of(SQLite::Database &db, const QString &table)
{
    // upper() makes the case of a type irrelevant, and IFNULL turns a missing default into the
    // empty text that ColumnDeclaration expects. "notnull" is quoted because SQLite also has an
    // operator of that name.
    SQLite::Statement query(db, "SELECT name, upper(type), \"notnull\", IFNULL(dflt_value, ''), pk "
                                "FROM pragma_table_info(?) ORDER BY cid");
    query.bind(1, table.toStdString());
    QVector<ColumnDeclaration> columns;
    while (query.executeStep()) {
        columns.append({QString::fromStdString(query.getColumn(0).getString()),
                        QString::fromStdString(query.getColumn(1).getString()), query.getColumn(2).getInt() != 0,
                        QString::fromStdString(query.getColumn(3).getString()), query.getColumn(4).getInt()});
    }
    return columns;
}

// "vehicle_id → vehicles (id) ON DELETE SET NULL", one a key column.
QStringList foreign_keys_of(SQLite::Database &db, const QString &table)
{
    // "to" is NULL when a key names no parent column; it then shows as empty parentheses and
    // differs from a key that spells out (id).
    SQLite::Statement query(db, "SELECT \"from\", \"table\", IFNULL(\"to\", ''), on_update, on_delete "
                                "FROM pragma_foreign_key_list(?) ORDER BY id, seq");
    query.bind(1, table.toStdString());
    QStringList keys;
    while (query.executeStep()) {
        QString key = QStringLiteral("%1 → %2 (%3)")
                          .arg(QString::fromStdString(query.getColumn(0).getString()),
                               QString::fromStdString(query.getColumn(1).getString()),
                               QString::fromStdString(query.getColumn(2).getString()));
        const QString on_update = QString::fromStdString(query.getColumn(3).getString());
        const QString on_delete = QString::fromStdString(query.getColumn(4).getString());
        // NO ACTION is what SQLite reports when no action is declared, so a key that spells it out
        // and one that omits it give the same text.
        if (on_update != QLatin1String("NO ACTION")) {
            key += QStringLiteral(" ON UPDATE ") + on_update;
        }
        if (on_delete != QLatin1String("NO ACTION")) {
            key += QStringLiteral(" ON DELETE ") + on_delete;
        }
        keys.append(key);
    }
    // Sorted, so the result does not depend on the order in which the keys were declared.
    keys.sort();
    return keys;
}

// The UNIQUE constraints of the declaration (not the indexes made apart),
// each as "UNIQUE (a, b)".
QStringList unique_constraints_of(SQLite::Database &db, const QString &table)
{
    // Origin 'u' marks an index made by a UNIQUE constraint, as against 'c' for CREATE INDEX and
    // 'pk' for a primary key. The automatic index name says nothing about the rule, so the
    // constraint is described by its columns.
    SQLite::Statement lists(db, "SELECT name FROM pragma_index_list(?) WHERE origin = 'u'");
    lists.bind(1, table.toStdString());
    QStringList constraints;
    while (lists.executeStep()) {
        // Column order is part of the text: UNIQUE (a, b) and UNIQUE (b, a) count as two different
        // constraints.
        SQLite::Statement columns(db, "SELECT IFNULL(name, '') FROM pragma_index_info(?) ORDER BY seqno");
        columns.bind(1, lists.getColumn(0).getString());
        QStringList names;
        while (columns.executeStep()) {
            names.append(QString::fromStdString(columns.getColumn(0).getString()));
        }
        constraints.append(QStringLiteral("UNIQUE (%1)").arg(names.join(QStringLiteral(", "))));
    }
    constraints.sort();
    return constraints;
}

bool has_autoincrement(const QString &sql)
{
    return sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
}

// Keeps the order of the wanted list. Two nested calls leave what neither of two lists contains,
// which is how keys and constraints that no layout knows are found.
QStringList missing_from(const QStringList &wanted, const QStringList &present)
{
    QStringList missing;
    for (const QString &item : wanted) {
        if (!present.contains(item)) {
            missing.append(item);
        }
    }
    return missing;
}

// How the table `name` in `file` differs from its declaration in `layout`
// (both hold it): the columns with their types, NOT NULL, defaults and key,
// the foreign keys and the UNIQUE constraints. Empty when they agree. What a
// later version adds to the table (`newest`), declared as it declares it, is
// allowed too: a copy of a newer file whose version was lost holds it, and
// the upgrade keeps it.
QString declaration_difference(SQLite::Database &file, const QString &file_sql, SQLite::Database &layout,
                               const QString &layout_sql, SQLite::Database &newest, const QString &name)
{
    // Columns the file lacks are not looked for here; problem_of() returns for those before it
    // calls this function.
    const QVector<ColumnDeclaration> wanted = declarations_of(layout, name);
    const QVector<ColumnDeclaration> later = declarations_of(newest, name);
    const QVector<ColumnDeclaration> present = declarations_of(file, name);
    const auto named = [](const QVector<ColumnDeclaration> &columns, const QString &column) {
        return std::find_if(columns.cbegin(), columns.cend(),
                            [&column](const ColumnDeclaration &other) { return other.name == column; });
    };
    QStringList extra;
    for (const ColumnDeclaration &column : present) {
        if (named(wanted, column.name) == wanted.cend() && named(later, column.name) == later.cend()) {
            extra.append(column.name);
        }
    }
    // This return has to come before the next loop, which relies on each remaining column being
    // known to one of the two layouts.
    if (!extra.isEmpty()) {
        return QStringLiteral("в таблице %1 лишние столбцы %2").arg(name, listed(extra));
    }
    for (const ColumnDeclaration &column : present) {
        const auto of_version = named(wanted, column.name);
        // The file's own version takes precedence; the newest layout is asked only for a column
        // that version does not have. The second lookup can be dereferenced because columns
        // unknown to both were reported above.
        const ColumnDeclaration &declared = of_version != wanted.cend() ? *of_version : *named(later, column.name);
        if (!(column == declared)) {
            return QStringLiteral("в таблице %1 столбец %2 объявлен как «%3» вместо «%4»")
                .arg(name, column.name, column.text(), declared.text());
        }
    }
    const QStringList wanted_keys = foreign_keys_of(layout, name);
    const QStringList present_keys = foreign_keys_of(file, name);
    if (const QStringList lacking = missing_from(wanted_keys, present_keys); !lacking.isEmpty()) {
        return QStringLiteral("в таблице %1 нет внешнего ключа %2").arg(name, listed(lacking));
    }
    // A surplus key is accepted if the newest layout declares the same one, action included.
    if (const QStringList foreign =
            missing_from(missing_from(present_keys, wanted_keys), foreign_keys_of(newest, name));
        !foreign.isEmpty()) {
        return QStringLiteral("в таблице %1 лишний внешний ключ %2").arg(name, listed(foreign));
    }
    const QStringList wanted_unique = unique_constraints_of(layout, name);
    const QStringList present_unique = unique_constraints_of(file, name);
    if (const QStringList lacking = missing_from(wanted_unique, present_unique); !lacking.isEmpty()) {
        return QStringLiteral("в таблице %1 нет ограничения %2").arg(name, listed(lacking));
    }
    if (const QStringList foreign =
            missing_from(missing_from(present_unique, wanted_unique), unique_constraints_of(newest, name));
        !foreign.isEmpty()) {
        return QStringLiteral("в таблице %1 лишнее ограничение %2").arg(name, listed(foreign));
    }
    if (has_autoincrement(layout_sql) != has_autoincrement(file_sql)) {
        // The wording describes the file: when the layout has AUTOINCREMENT, the file's key is the
        // one declared "без".
        return QStringLiteral("в таблице %1 ключ id объявлен %2 AUTOINCREMENT")
            .arg(name, has_autoincrement(layout_sql) ? QStringLiteral("без") : QStringLiteral("с"));
    }
    if (file_sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive) !=
        layout_sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive)) {
        return QStringLiteral("в таблице %1 есть ограничения CHECK, которых нет в программе").arg(name);
    }
    return {};
}

// SQLite's own bookkeeping: the AUTOINCREMENT counters, ANALYZE's figures and
// the indexes behind the keys and UNIQUE constraints.
bool is_sqlite_own(const SchemaObject &object)
{
    // SQLite reserves this prefix and refuses to create ordinary objects with it.
    if (!object.name.startsWith(QLatin1String("sqlite_"))) {
        return false;
    }
    // A trigger or view with this prefix is not bookkeeping, nor is an index that carries SQL;
    // these go on to be checked like other objects.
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

} // namespace

// The order of the checks decides which message is shown. Versions come first because a layout can
// be built only for a version the program knows; declarations come last because they assume that
// the tables and columns are there.
QString SchemaCheck::problem_of(SQLite::Database &file)
{
    const int version = schema::file_version(file);
    if (version > schema::current_version()) {
        return schema::newer_version_reason();
    }
    if (version < 0) {
        return QStringLiteral("неизвестная версия файла данных (%1)").arg(version);
    }

    // The program's own layouts, built in memory: the newest one says what
    // may be in a file, the one of the file's version what must be.
    SQLite::Database newest(":memory:", SQLite::OPEN_READWRITE);
    schema::create_layout(newest, schema::current_version());
    // Each ":memory:" connection is a database of its own, so the two layouts do not mix.
    SQLite::Database of_version(":memory:", SQLite::OPEN_READWRITE);
    schema::create_layout(of_version, version);

    QHash<QString, QString> allowed;           // "type name" -> sql
    QHash<QString, QString> tables_of_version; // name -> sql
    for (const SchemaObject &object : objects_of(of_version)) {
        if (object.type == QLatin1String("table") && !is_sqlite_own(object)) {
            tables_of_version.insert(object.name, object.sql);
        }
    }
    // Keys combine type and name, as in "table vehicles", so a view called vehicles does not pass
    // for the table.
    for (const SchemaObject &object : objects_of(newest)) {
        if (!is_sqlite_own(object)) {
            allowed.insert(object.type + QLatin1Char(' ') + object.name, object.sql);
        }
    }

    QHash<QString, QString> present_tables; // name -> sql
    QStringList table_order;
    QStringList foreign;
    for (const SchemaObject &object : objects_of(file)) {
        if (is_sqlite_own(object)) {
            continue;
        }
        const auto known = allowed.constFind(object.type + QLatin1Char(' ') + object.name);
        // A table is accepted by name here and compared in detail later, since ALTER TABLE
        // rewrites its stored SQL and equal tables can have different texts. An index, trigger or
        // view must match the newest layout's text exactly.
        const bool own =
            known != allowed.cend() && (object.type == QLatin1String("table") || known.value() == object.sql);
        if (!own) {
            foreign.append(kind_text(object.type) + QLatin1Char(' ') + object.name);
        } else if (object.type == QLatin1String("table")) {
            present_tables.insert(object.name, object.sql);
            table_order.append(object.name);
        }
    }
    QStringList missing_tables;
    QStringList missing_columns;
    // Only tables are required. An absent index is not reported, in line with the rule that a file
    // without the indexes means the same.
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
        for (const QString &column : columns_of(of_version, object.name)) {
            if (!present.contains(column)) {
                lacking.append(column);
            }
        }
        if (!lacking.isEmpty()) {
            missing_columns.append(QStringLiteral("в таблице %1 нет столбцов %2").arg(object.name, listed(lacking)));
        }
    }
    // Reported ahead of foreign objects: a database of another program usually has both faults,
    // and the missing tables say more plainly that it is the wrong file.
    if (!missing_tables.isEmpty()) {
        return QStringLiteral("это не база данных программы: нет таблиц %1").arg(listed(missing_tables));
    }
    if (!foreign.isEmpty()) {
        return QStringLiteral("в файле есть чужие объекты: %1").arg(listed(foreign));
    }

    if (!missing_columns.isEmpty()) {
        // With three incomplete tables the first is described and " (и ещё в 2 таблицах)" follows.
        const QString more = missing_columns.size() > 1
                                 ? QStringLiteral(" (и ещё в %1 таблицах)").arg(missing_columns.size() - 1)
                                 : QString();
        return QStringLiteral("это не база данных программы: ") + missing_columns.first() + more;
    }

    // Each table as the file's version declares it; a table a later version
    // adds (and the file already holds) as the newest one does.
    for (const QString &table : table_order) {
        // A table the file's version does not declare can be here only because the newest layout
        // allowed it above, so the lookup in allowed finds its SQL.
        const bool of_its_version = tables_of_version.contains(table);
        SQLite::Database &layout = of_its_version ? of_version : newest;
        const QString layout_sql =
            of_its_version ? tables_of_version.value(table) : allowed.value(QStringLiteral("table ") + table);
        const QString difference =
            declaration_difference(file, present_tables.value(table), layout, layout_sql, newest, table);
        if (!difference.isEmpty()) {
            return QStringLiteral("таблица объявлена не так, как в программе: ") + difference;
        }
    }
    return {};
}
