/*
 * Spells for SQLite the fragments and statements that the two engines write differently; it runs
 * nothing and holds no state. Names and expressions are spliced in as given, so quoting them is
 * the caller's part. Where the file needs no statement, as for row and session locks, the result
 * is empty.
 */
#pragma once

#include "store/dialect.h"

// The SQL of the database file (SQLite).
class SqliteDialect final : public Dialect
{
public:
    QString now_stamp() const override;
    QString today() const override;
    QString total(const QString &expression) const override;
    QString greatest(const QString &first, const QString &second) const override;
    QString least(const QString &first, const QString &second) const override;
    QString unit_separator() const override;
    // Null becomes ''. With `kopecks` the sum is rounded to an integer, 12.34 to 1234, so 0.1 +
    // 0.2 and 0.3 both give 30.
    QString key_part(const QString &quoted_column, bool kopecks) const override;
    QString starts_with(const QString &column) const override;
    QString insert_or_ignore(const QString &table, const QStringList &columns) const override;
    // Ignores `key`: a row that clashes on any unique column is deleted first, so columns left out
    // fall to their defaults.
    QString insert_or_replace(const QString &table, const QString &key, const QStringList &columns,
                              const QStringList &values) const override;
    QString returning_id() const override;
    TableStatements create_table(const QString &create_sql) const override;
    QString add_column(const QString &table, const QString &definition) const override;
    QString create_index(const QString &create_sql) const override;
    QStringList import_tuning() const override;
    QStringList record_tracking(const QStringList &tables) const override;
    QString lock_rows() const override;
    QString lock_table(const QString &table) const override;
    QString try_session_lock() const override;
    QString session_unlock() const override;
    QString other_sessions() const override;
    QStringList ids_taken(const QString &table) const override;
    QStringList after_bulk_write(const QString &table) const override;
};
