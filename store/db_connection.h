#pragma once

#include "store/db_statement.h"
#include "store/dialect.h"

#include <QString>
#include <QStringList>

#include <memory>

// One connection to the database, of either engine. It closes (rolling back
// anything uncommitted) when destroyed. Errors reach the caller as
// exceptions (SQLite::Exception, with SQLite's result code for what both
// engines share).
class DbConnection
{
public:
    virtual ~DbConnection() = default;

    virtual std::unique_ptr<DbStatement> prepare(const QString &sql_text) = 0;
    // Runs one statement without parameters (the layout's statements).
    virtual void run(const QString &sql_text) = 0;

    // A write transaction takes the write lock at once.
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    virtual const Dialect &dialect() const = 0;

    // The program's and any foreign tables, without the engine's own.
    virtual QStringList table_names() = 0;
    // The table's own column names, in order; empty for no such table.
    virtual QStringList table_columns(const QString &table) = 0;
    // The number of the last upgrade step the database holds (0: none).
    virtual int schema_version() = 0;
    virtual void set_schema_version(int version) = 0;
};

using DbConnectionPtr = std::unique_ptr<DbConnection>;
