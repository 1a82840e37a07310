#include "store/schema_upgrade.h"

#include "store/schema.h"

#include <SQLiteCpp/Database.h>

#include <QString>

namespace schema {

namespace {

void add_indexes(SQLite::Database &db)
{
    for (const Index &index : indexes()) {
        db.exec(index.create_sql.toStdString());
    }
}

// The journal of the records each CSV import added, so that the last import
// can be taken back exactly.
void add_import_journal(SQLite::Database &db)
{
    db.exec(import_journal().create_sql.toStdString());
}

} // namespace

const QVector<UpgradeStep> &upgrade_steps()
{
    static const QVector<UpgradeStep> all = {
        {1, true, add_indexes},
        // Only an import writes to the journal or reads it: a file that cannot
        // take it cannot take an import either, and works without it.
        {2, true, add_import_journal},
    };
    return all;
}

int current_version()
{
    return upgrade_steps().isEmpty() ? 0 : upgrade_steps().constLast().version;
}

int file_version(SQLite::Database &db)
{
    return db.execAndGet("PRAGMA user_version").getInt();
}

QString newer_version_reason()
{
    return QStringLiteral("Файл данных создан более новой версией программы");
}

void create_layout(SQLite::Database &db, int version)
{
    for (const Table &table : tables()) {
        db.exec(table.create_sql.toStdString());
    }
    for (const UpgradeStep &step : upgrade_steps()) {
        if (step.version <= version) {
            step.apply(db);
        }
    }
    db.exec("PRAGMA user_version = " + std::to_string(version));
}

} // namespace schema
