#pragma once

#include <QString>
#include <QStringList>

// The SQL that differs between the engines, written once for each: the
// store's areas compose their statements from these pieces and never ask
// which engine they run on. Texts with "?" take bound values as usual.
class Dialect
{
public:
    virtual ~Dialect() = default;

    // The current UTC time as the text "YYYY-MM-DD HH:MM:SS".
    virtual QString now_stamp() const = 0;
    // Today's UTC date as the text "YYYY-MM-DD".
    virtual QString today() const = 0;
    // The sum of `expression` as a real number, 0.0 over no rows.
    virtual QString total(const QString &expression) const = 0;
    // The larger of two values of one kind (texts compared byte by byte).
    virtual QString greatest(const QString &first, const QString &second) const = 0;
    virtual QString least(const QString &first, const QString &second) const = 0;
    // The character U+001F as a text, to join parts of a key.
    virtual QString unit_separator() const = 0;
    // A column as text for a record key: money (`kopecks`) in whole kopecks,
    // anything else as its text; a null as the empty text.
    virtual QString key_part(const QString &quoted_column, bool kopecks) const = 0;
    // `column` starts with the bound text, Latin letters folding case.
    virtual QString starts_with(const QString &column) const = 0;

    // An INSERT of `columns` (one "?" each) that does nothing when the row
    // would break a UNIQUE key.
    virtual QString insert_or_ignore(const QString &table, const QStringList &columns) const = 0;
    // An INSERT of `columns` with the SQL `values` that replaces the row of the same `key`.
    virtual QString insert_or_replace(const QString &table, const QString &key, const QStringList &columns,
                                      const QStringList &values) const = 0;
    // What an INSERT ends with for DbStatement::exec_insert.
    virtual QString returning_id() const = 0;

    // A table as the program writes it (in SQLite's words) in this engine's
    // words: the CREATE TABLE, and what must wait until every table exists
    // (the foreign keys on the server).
    struct TableStatements
    {
        QString create;
        QStringList after_all_tables;
    };
    virtual TableStatements create_table(const QString &create_sql) const = 0;
    // ALTER TABLE … ADD COLUMN of `definition` (in SQLite's words: "litres REAL").
    virtual QString add_column(const QString &table, const QString &definition) const = 0;
    // A CREATE INDEX in this engine's words.
    virtual QString create_index(const QString &create_sql) const = 0;

    // Statements that speed a large import up on this connection.
    virtual QStringList import_tuning() const = 0;

    // Where a shared database keeps track of its records: the statements
    // that give every row of `tables` its version (raised by every update),
    // the user and UTC time of its last change, and announce every committed
    // change to the database's listeners. None for a database of one user.
    virtual QStringList record_tracking(const QStringList &tables) const = 0;
    // What a SELECT that reads rows before they are written ends with, so
    // that a second writer waits until the first has committed (the file's
    // write transaction already holds the whole database).
    virtual QString lock_rows() const = 0;
    // A statement that, in a write transaction, keeps every other writer of
    // `table` waiting until the commit (one import at a time); empty for the
    // file, whose write transaction already does.
    virtual QString lock_table(const QString &table) const = 0;
    // What follows rows written with their own ids into `table`, so that the
    // next row added gets a new id.
    virtual QStringList ids_taken(const QString &table) const = 0;
    // What follows many rows written into `table` at once, so that the
    // queries after it are planned for them (the server's statistics).
    virtual QStringList after_bulk_write(const QString &table) const = 0;
    // The office's one-at-a-time lock of a session, by the number bound as
    // its one value: a SELECT answering 1 when taken, and its release. Empty
    // for the file, which one program holds alone.
    virtual QString try_session_lock() const = 0;
    virtual QString session_unlock() const = 0;
    // The other workstations' sessions on the same data (usename, address,
    // since), the program's own session name bound; empty for the file.
    virtual QString other_sessions() const = 0;
};
