#include "store/sqlite_dialect.h"

QString SqliteDialect::now_stamp() const
{
    return QStringLiteral("CURRENT_TIMESTAMP");
}

QString SqliteDialect::today() const
{
    return QStringLiteral("date('now')");
}

QString SqliteDialect::total(const QString &expression) const
{
    // TOTAL() is a real 0.0 over no rows.
    return QStringLiteral("TOTAL(%1)").arg(expression);
}

QString SqliteDialect::greatest(const QString &first, const QString &second) const
{
    return QStringLiteral("MAX(%1, %2)").arg(first, second);
}

QString SqliteDialect::least(const QString &first, const QString &second) const
{
    return QStringLiteral("MIN(%1, %2)").arg(first, second);
}

QString SqliteDialect::unit_separator() const
{
    return QStringLiteral("char(31)");
}

QString SqliteDialect::key_part(const QString &quoted_column, bool kopecks) const
{
    return kopecks ? QStringLiteral("IFNULL(CAST(ROUND(%1 * 100) AS INTEGER), '')").arg(quoted_column)
                   : QStringLiteral("IFNULL(%1, '')").arg(quoted_column);
}

QString SqliteDialect::starts_with(const QString &column) const
{
    // LIKE folds the case of Latin letters; "%" or "_" in the text match as LIKE has them.
    return QStringLiteral("%1 LIKE ? || '%'").arg(column);
}

QString SqliteDialect::insert_or_ignore(const QString &table, const QStringList &columns) const
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i) {
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QString SqliteDialect::insert_or_replace(const QString &table, const QString & /*key*/, const QStringList &columns,
                                         const QStringList &values) const
{
    return QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
        .arg(table, columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString SqliteDialect::returning_id() const
{
    return {};
}

Dialect::TableStatements SqliteDialect::create_table(const QString &create_sql) const
{
    return {create_sql, {}};
}

QString SqliteDialect::create_index(const QString &create_sql) const
{
    return create_sql;
}

QStringList SqliteDialect::import_tuning() const
{
    // The rows go into indexes of tables of years: pages enough to keep their
    // paths in memory, for this connection only. A statement of many rows
    // keeps the pages it changes until it ends (to take back only itself
    // on a failure): in memory (a few MB), not in a temporary file written
    // page by page.
    return {QStringLiteral("PRAGMA cache_size = -65536"), QStringLiteral("PRAGMA temp_store = MEMORY")};
}

QStringList SqliteDialect::record_tracking(const QStringList & /*tables*/) const
{
    // The file has one user: nothing changes behind a dialog's back.
    return {};
}

QString SqliteDialect::lock_rows() const
{
    return {};
}

QString SqliteDialect::lock_table(const QString & /*table*/) const
{
    return {};
}

QStringList SqliteDialect::ids_taken(const QString &table) const
{
    // AUTOINCREMENT keeps its counter past every id written.
    Q_UNUSED(table)
    return {};
}

QString SqliteDialect::add_column(const QString &table, const QString &definition) const
{
    return QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, definition);
}

QStringList SqliteDialect::after_bulk_write(const QString &table) const
{
    // ANALYZE would add SQLite's statistics table to the file's layout.
    Q_UNUSED(table)
    return {};
}

QString SqliteDialect::try_session_lock() const
{
    return {};
}

QString SqliteDialect::session_unlock() const
{
    return {};
}

QString SqliteDialect::other_sessions() const
{
    return {};
}
