#pragma once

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
    // the file only; runs under whatever progress handler the connection has.
    static QString problem_of(SQLite::Database &file);
};
