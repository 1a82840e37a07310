/*
 * Damages a database for tests by making an index disagree with its recorded definition.
 */
#include "tests/support/damaged_files.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <string>

void put_stray_index(const QString &path)
{
    SQLite::Database file(path.toStdString(), SQLite::OPEN_READWRITE);
    // Read before the drop, which deletes this row from sqlite_master.
    const std::string definition =
        file.execAndGet("SELECT sql FROM sqlite_master WHERE name = 'idx_incomes_date'").getString();
    file.exec("DROP INDEX idx_incomes_date");
    file.exec("CREATE INDEX idx_incomes_date ON incomes (amount)");
    // Without this SQLite refuses a direct UPDATE of sqlite_master.
    file.exec("PRAGMA writable_schema = ON");
    SQLite::Statement put_back(file, "UPDATE sqlite_master SET sql = ? WHERE name = 'idx_incomes_date'");
    put_back.bind(1, definition);
    put_back.exec();
}
