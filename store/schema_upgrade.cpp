#include "store/schema_upgrade.h"

#include "store/db_connection.h"
#include "store/schema.h"
#include "store/sqlite_engine.h"

#include <SQLiteCpp/Database.h>

#include <QString>

namespace schema {

namespace {

void add_indexes(DbConnection &db)
{
    for (const Index &index : indexes()) {
        db.run(db.dialect().create_index(index.create_sql));
    }
}

// The journal of the records each CSV import added, so that the last import
// can be taken back exactly.
void add_import_journal(DbConnection &db)
{
    const Dialect::TableStatements statements = db.dialect().create_table(import_journal().create_sql);
    db.run(statements.create);
    for (const QString &statement : statements.after_all_tables) {
        db.run(statement);
    }
}

// Every record of a shared database carries its version and its last
// change, so that a save never overwrites another workstation's edit and the
// others hear of it.
void add_record_tracking(DbConnection &db)
{
    QStringList names;
    for (const Table &table : tables()) {
        names.append(table.name);
    }
    for (const QString &statement : db.dialect().record_tracking(names)) {
        db.run(statement);
    }
}

} // namespace

const QVector<UpgradeStep> &upgrade_steps()
{
    static const QVector<UpgradeStep> all = {
        {1, true, add_indexes},
        // Only an import writes to the journal or reads it: a file that cannot
        // take it cannot take an import either, and works without it.
        {2, true, add_import_journal},
        // The file takes nothing but the number; a server that cannot take
        // it saves without the version check until the next start.
        {3, true, add_record_tracking},
    };
    return all;
}

int current_version()
{
    return upgrade_steps().isEmpty() ? 0 : upgrade_steps().constLast().version;
}

int file_version(SQLite::Database &db)
{
    return SqliteEngine::borrow(db)->schema_version();
}

QString newer_version_reason()
{
    return QStringLiteral("Файл данных создан более новой версией программы");
}

void create_layout(DbConnection &db, int version)
{
    QStringList after_all_tables;
    for (const Table &table : tables()) {
        const Dialect::TableStatements statements = db.dialect().create_table(table.create_sql);
        db.run(statements.create);
        after_all_tables += statements.after_all_tables;
    }
    for (const QString &statement : after_all_tables) {
        db.run(statement);
    }
    for (const UpgradeStep &step : upgrade_steps()) {
        if (step.version <= version) {
            step.apply(db);
        }
    }
    db.set_schema_version(version);
}

void create_layout(SQLite::Database &db, int version)
{
    create_layout(*SqliteEngine::borrow(db), version);
}

} // namespace schema
