/*
 * Runs the store's SQL on an SQLite file through SQLiteCpp. connect() opens the file with open()
 * and hands it to a connection that owns it, while borrow() wraps a database its caller keeps;
 * both then work alike. Each prepared statement refers to its connection's database, so it must be
 * gone before that database closes. Parameters count from 1, columns from 0.
 */
#include "store/sqlite_engine.h"

#include "store/busy_timeout.h"
#include "store/sql.h"
#include "store/sqlite_dialect.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>

#include <memory>
#include <sqlite3.h>
#include <string>

namespace {

std::string utf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

const SqliteDialect &sqlite_dialect()
{
    static const SqliteDialect dialect;
    return dialect;
}

class SqliteStatement final : public DbStatement
{
public:
    // Compiles the SQL at once, so a syntax error or an unknown table throws from prepare(), not
    // from the first step.
    SqliteStatement(SQLite::Database &db, const QString &sql_text) : db_(db), statement_(db, utf8(sql_text)) {}

    void bind(int index, const QVariant &value) override { sql::bind_at(statement_, index, value); }
    bool step() override { return statement_.executeStep(); }
    int exec() override { return statement_.exec(); }
    // The id is the connection's last inserted one, so it is read before any other insert; an
    // INSERT OR IGNORE that skips its row returns an earlier id.
    qint64 exec_insert() override
    {
        statement_.exec();
        return db_.getLastInsertRowid();
    }
    void reset() override { statement_.reset(); }
    int column_count() const override { return statement_.getColumnCount(); }
    QString column_name(int index) const override { return QString::fromUtf8(statement_.getColumnName(index)); }
    QVariant value(int index) const override { return sql::read_value(statement_, index); }
    bool is_null(int index) const override { return statement_.isColumnNull(index); }
    // The pointer holds only until the next step or reset. A null column gives an empty text, so
    // is_null() tells the two apart.
    const char *text(int index) const override { return statement_.getColumn(index).getText(); }
    int text_size(int index) const override { return statement_.getColumn(index).getBytes(); }
    double real(int index) const override { return statement_.getColumn(index).getDouble(); }
    qint64 integer(int index) const override { return statement_.getColumn(index).getInt64(); }

private:
    SQLite::Database &db_;
    SQLite::Statement statement_;
};

class SqliteConnection final : public DbConnection
{
public:
    explicit SqliteConnection(std::unique_ptr<SQLite::Database> owned) : owned_(std::move(owned)), db_(*owned_) {}
    explicit SqliteConnection(SQLite::Database &borrowed) : db_(borrowed) {}

    std::unique_ptr<DbStatement> prepare(const QString &sql_text) override
    {
        return std::make_unique<SqliteStatement>(db_, sql_text);
    }
    void run(const QString &sql_text) override { db_.exec(utf8(sql_text)); }
    // IMMEDIATE for a write: in a deferred transaction the column check reads
    // first, and SQLite refuses to upgrade a read to a write under another
    // process's lock at once, without the 5-second busy wait.
    void begin(bool write) override { db_.exec(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
    void commit() override { db_.exec("COMMIT"); }
    // SQLite ends the transaction itself on some failures, a full disk among them; a ROLLBACK
    // after that would throw an error of its own.
    void rollback() override
    {
        if (sqlite3_get_autocommit(db_.getHandle()) == 0) {
            db_.exec("ROLLBACK");
        }
    }
    const Dialect &dialect() const override { return sqlite_dialect(); }

    QStringList table_names() override
    {
        QStringList names;
        // Leaves out SQLite's own tables, such as sqlite_sequence. The escaped underscore matches
        // only itself; bare, it would match any character and drop a table named sqliteX too.
        for (const Record &row :
             sql::query(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                              "'sqlite\\_%' ESCAPE '\\' ORDER BY rowid"))) {
            names.append(row.value(QStringLiteral("name")).toString());
        }
        return names;
    }
    QStringList table_columns(const QString &table) override
    {
        QStringList columns;
        for (const Record &row : sql::query(*this, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
            columns.append(row.value(QStringLiteral("name")).toString());
        }
        return columns;
    }
    int schema_version() override { return db_.execAndGet("PRAGMA user_version").getInt(); }
    void set_schema_version(int version) override { db_.exec("PRAGMA user_version = " + std::to_string(version)); }

private:
    // Declared before db_, which the owning constructor binds to *owned_. Null for a borrowed
    // database, which thus stays open when the connection goes.
    std::unique_ptr<SQLite::Database> owned_;
    SQLite::Database &db_;
};

} // namespace

SqliteEngine::SqliteEngine(QString path) : path_(std::move(path)) {}

SQLite::Database SqliteEngine::open() const
{
    SQLite::Database db(path_.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, sql::busy_timeout_ms);
    // The setting belongs to the connection, not the file, so each open has to make it again.
    db.exec("PRAGMA foreign_keys = ON");
    return db;
}

DbConnectionPtr SqliteEngine::connect() const
{
    return std::make_unique<SqliteConnection>(std::make_unique<SQLite::Database>(open()));
}

DbConnectionPtr SqliteEngine::borrow(SQLite::Database &db)
{
    return std::make_unique<SqliteConnection>(db);
}

QString SqliteEngine::description() const
{
    return QDir::toNativeSeparators(path_);
}

bool SqliteEngine::is_server() const
{
    return false;
}
