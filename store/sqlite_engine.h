#pragma once

#include "store/engine.h"

#include <QString>

namespace SQLite {
class Database;
}

// The database file on this computer (SQLite through SQLiteCpp).
class SqliteEngine final : public Engine
{
public:
    explicit SqliteEngine(QString path);

    DbConnectionPtr connect() const override;
    QString description() const override;
    bool is_server() const override;

    // A connection of SQLiteCpp's own: foreign keys on, 5-second busy wait.
    SQLite::Database open() const;

    // The seam over a connection the caller owns and keeps open meanwhile.
    static DbConnectionPtr borrow(SQLite::Database &db);

private:
    QString path_;
};
