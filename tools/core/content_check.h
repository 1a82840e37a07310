#pragma once

#include "tools/core/backup_writer.h"

#include <QString>

namespace SQLite {
class Database;
}

// Whether the rows of a database file whose layout is the program's hold
// what the program reads from them: every amount a number, every date a
// date, every id an integer, and every reference pointing at a record that
// is there (SQLite's foreign_key_check).
class ContentCheck
{
public:
    // Empty when the rows are sound, otherwise the first problem in Russian
    // ("в таблице incomes столбец amount содержит текст в 1 строке"). Reads
    // the file only. `progress` is asked now and then with -1 (it reads
    // every row); a stop through it throws BackupWriter::Stopped.
    static QString problem_of(SQLite::Database &file, const BackupWriter::Progress &progress = {});
};
