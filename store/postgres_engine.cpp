/*
 * Runs the store on a PostgreSQL server behind the same interface as the SQLite file, down to
 * SQLite's error codes. The engine borrows a Session from its Pool and wraps it in a
 * PostgresConnection, whose statements run on that session and must end before it does. Values
 * travel as text both ways and are turned into Qt types on reading. Server errors pass through
 * guarded(), which rethrows them as StoreError. When a connection object ends, its session is
 * rolled back if needed and returned to the pool, or closed if it can't be reused.
 */
#include "store/postgres_engine.h"

#include "store/postgres_dialect.h"
#include "store/sql.h"
#include "store/store_error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <pqxx/pqxx>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

const PostgresDialect &postgres_dialect()
{
    // Built on first use and shared by every connection, so the reference stays valid after a
    // connection ends.
    static const PostgresDialect dialect;
    return dialect;
}

// The server's bookkeeping table of the layout's version: not one of the
// program's tables nor a foreign one.
const QString version_table = QStringLiteral("schema_version");

// How long a write waits for a row another workstation holds locked.
constexpr int lock_wait_seconds = 5;

// True if at least one fragment occurs, in any letter case. The fragments are UTF-8 because some
// are Russian.
bool any_of(const QString &text, std::initializer_list<const char *> fragments)
{
    for (const char *fragment : fragments) {
        if (text.contains(QString::fromUtf8(fragment), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void throw_connection_error(const QString &libpq_message)
{
    // Being noreturn, this can end a catch branch in a function that must otherwise return a
    // value.
    throw PostgresEngine::connection_error(libpq_message);
}

[[noreturn]] void throw_lost()
{
    throw StoreError(StoreError::Kind::connection_lost,
                     QStringLiteral("соединение с сервером потеряно: изменения не сохранены"), SQLITE_IOERR);
}

// The table a statement writes to, for the messages of broken keys.
QString written_table(const std::string &sql_text)
{
    // Takes the first match: UPDATE "expenses" SET gives expenses. A SELECT gives an empty string,
    // and the keywords must be in capitals.
    static const QRegularExpression target(QStringLiteral(R"((?:INSERT INTO|UPDATE|DELETE FROM)\s+"?(\w+))"));
    return target.match(QString::fromStdString(sql_text)).captured(1);
}

QStringList quoted_names(const QString &message)
{
    // Keeps the order of the message, which the NOT NULL case below relies on.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    QStringList names;
    auto it = quoted.globalMatch(message);
    while (it.hasNext()) {
        names.append(it.next().captured(1));
    }
    return names;
}

// A statement the server refused, reported as the file reports the same
// fault: broken keys in SQLite's words and codes, so both engines read alike.
[[noreturn]] void throw_statement_error(const pqxx::sql_error &error, const std::string &sql_text)
{
    // Decides by SQLSTATE, which stays the same whatever language the server writes its messages
    // in. Exact codes are tested before the prefixes they share.
    const std::string &state = error.sqlstate();
    const QString message = QString::fromUtf8(error.what()).trimmed();
    using Kind = StoreError::Kind;
    // Unique violation. The columns come from the server's detail, the table from the statement:
    // "Key (vehicle_id, date)=(3, 2024-05-01)" on an insert into expenses gives
    // "expenses.vehicle_id, expenses.date".
    if (state == "23505") {
        static const QRegularExpression key(QStringLiteral(R"(\(([^)]*)\)=)"));
        const QString table = written_table(sql_text);
        QStringList columns;
        for (const QString &column : key.match(message).captured(1).split(QStringLiteral(", "))) {
            columns.append(table + QLatin1Char('.') + column.trimmed());
        }
        throw StoreError(Kind::statement,
                         QStringLiteral("UNIQUE constraint failed: ") + columns.join(QStringLiteral(", ")),
                         SQLITE_CONSTRAINT_UNIQUE);
    }
    if (state == "23503") {
        throw StoreError(Kind::statement, QStringLiteral("FOREIGN KEY constraint failed"),
                         SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    // The message quotes the column first and, on some servers, the table second; with the column
    // alone, the table is taken from the statement.
    if (state == "23502") {
        const QStringList names = quoted_names(message);
        const QString column = names.value(0);
        const QString table = names.size() > 1 ? names.at(1) : written_table(sql_text);
        throw StoreError(Kind::statement, QStringLiteral("NOT NULL constraint failed: %1.%2").arg(table, column),
                         SQLITE_CONSTRAINT_NOTNULL);
    }
    // The remaining integrity errors, such as a failed CHECK. This must stay below the three exact
    // codes, which also begin with 23.
    if (state.rfind("23", 0) == 0) {
        throw StoreError(Kind::statement, message, SQLITE_CONSTRAINT);
    }
    // Lock not available: the lock_timeout set by begin(true) ran out.
    if (state == "55P03") {
        throw StoreError(Kind::lock_timeout,
                         QStringLiteral("запись занята другим пользователем дольше %1 секунд: повторите позже")
                             .arg(lock_wait_seconds),
                         SQLITE_BUSY);
    }
    // Serialization failure and deadlock. The server has given up the transaction, so a retry has
    // to start from its beginning.
    if (state == "40001" || state == "40P01") {
        throw StoreError(Kind::statement, message, SQLITE_BUSY);
    }
    if (state == "53100") {
        throw StoreError(Kind::statement, message, SQLITE_FULL);
    }
    if (state == "25006") {
        throw StoreError(Kind::statement, message, SQLITE_READONLY);
    }
    if (state == "42501") {
        throw StoreError(Kind::no_rights, QStringLiteral("нет прав на эту операцию в базе данных на сервере"),
                         SQLITE_PERM);
    }
    // Connection exceptions and server shutdowns end the session, so they count as a lost
    // connection, not as a failed statement.
    if (state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0) {
        throw_lost();
    }
    throw StoreError(Kind::statement, message, SQLITE_ERROR);
}

// Runs `work`, turning libpqxx's errors into the store's.
template <typename Work> auto guarded(const std::string &sql_text, Work &&work) -> decltype(work())
{
    // Every catch branch throws, so a return means that work succeeded. sql_text serves to name
    // the table in constraint messages. A StoreError thrown inside work passes through unchanged.
    try {
        return work();
    } catch (const pqxx::broken_connection &) {
        throw_lost();
    } catch (const pqxx::sql_error &error) {
        throw_statement_error(error, sql_text);
    } catch (const pqxx::in_doubt_error &) {
        throw_lost();
    } catch (const pqxx::usage_error &error) {
        throw StoreError(StoreError::Kind::statement, QString::fromUtf8(error.what()), SQLITE_MISUSE);
    } catch (const pqxx::conversion_error &error) {
        throw StoreError(StoreError::Kind::statement, QString::fromUtf8(error.what()), SQLITE_MISMATCH);
    }
}

// One open connection and the statements prepared on it.
struct Session
{
    explicit Session(const std::string &connection_string) : connection(connection_string)
    {
        // The pool lets a dropped connection go.
        PostgresEngine::keep_dropped(connection);
    }

    pqxx::connection connection;
    // Prepared statements live in the server's session, so their names are kept with the
    // connection and end with it.
    std::unordered_map<std::string, std::string> prepared; // SQL -> name
    // Set by begin() and cleared after a successful COMMIT or ROLLBACK; a session still marked is
    // not pooled again.
    bool in_transaction = false;
    std::chrono::steady_clock::time_point idle_since = std::chrono::steady_clock::now();
};

// A connection idle for a while is asked whether the server still has it
// (restarted, or ended idle sessions): a stale one is dropped, not handed out.
bool still_open(Session &session)
{
    // is_open() sees only what the client already knows. A session returned 300 ms ago is trusted
    // on that; one idle for five seconds costs a round trip.
    constexpr auto fresh = std::chrono::seconds(1);
    if (std::chrono::steady_clock::now() - session.idle_since < fresh) {
        return session.connection.is_open();
    }
    try {
        // The transaction object is local because libpqxx allows one at a time on a connection: it
        // must be gone before the session is handed out.
        pqxx::nontransaction work(session.connection);
        work.exec("SELECT 1");
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

// Idle sessions shared by the engine and its connections. A session is owned either by the pool or
// by the one connection that took it.
class PostgresEngine::Pool
{
public:
    explicit Pool(std::string connection_string) : connection_string_(std::move(connection_string)) {}

    std::unique_ptr<Session> take()
    {
        for (;;) {
            std::unique_ptr<Session> session;
            {
                // The lock covers just the move out of the list. The check of the session may wait
                // on the network and runs without it, so other threads are not held up.
                std::lock_guard<std::mutex> lock(mutex_);
                if (idle_.empty()) {
                    break;
                }
                session = std::move(idle_.back());
                idle_.pop_back();
            }
            // A stale session is closed when its pointer goes out of scope, and the loop tries the
            // next one until the list is empty.
            if (still_open(*session)) {
                return session;
            }
        }
        try {
            return std::make_unique<Session>(connection_string_);
        } catch (const pqxx::broken_connection &error) {
            throw_connection_error(QString::fromUtf8(error.what()));
        } catch (const pqxx::failure &error) {
            throw_connection_error(QString::fromUtf8(error.what()));
        }
    }

    void give_back(std::unique_ptr<Session> session)
    {
        // A few idle connections are enough for one program.
        constexpr std::size_t kept = 4;
        // An open transaction would leak into the next user's work. Returning here destroys the
        // session, which closes its connection and makes the server roll back.
        if (!session->connection.is_open() || session->in_transaction) {
            return;
        }
        session->idle_since = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mutex_);
        // With four already idle, a fifth is closed as the parameter is destroyed.
        if (idle_.size() < kept) {
            idle_.push_back(std::move(session));
        }
    }

    void close_all()
    {
        // Sessions in use are not touched; their connections still own them.
        std::lock_guard<std::mutex> lock(mutex_);
        idle_.clear();
    }

private:
    std::string connection_string_;
    // Guards idle_; the connection string does not change after construction.
    std::mutex mutex_;
    // Used from the back, so the session returned last is taken first.
    std::vector<std::unique_ptr<Session>> idle_;
};

namespace {

// PostgreSQL's fixed numbers for built-in types, as value() needs them. A column of a type not
// listed is read as text.
enum : pqxx::oid
{
    bool_oid = 16,
    bytea_oid = 17,
    int8_oid = 20,
    int2_oid = 21,
    int4_oid = 23,
    oid_oid = 26,
    float4_oid = 700,
    float8_oid = 701,
    numeric_oid = 1700,
};

double to_double(const char *text)
{
    // from_chars ignores the locale, so "12.5" reads the same where the decimal sign is a comma.
    // Unreadable or empty text leaves 0.
    double value = 0.0;
    const char *end = text + std::char_traits<char>::length(text);
    std::from_chars(text, end, value);
    return value;
}

qint64 to_integer(const char *text)
{
    // Reading stops at the first character that is no digit: "12.7" gives 12. Empty text, or a
    // number too large for 64 bits, leaves 0.
    qint64 value = 0;
    const char *end = text + std::char_traits<char>::length(text);
    std::from_chars(text, end, value);
    return value;
}

// A statement whose whole result is fetched at once; step() then walks through it in memory. It
// holds references to the connection's session and transaction object, so it must be destroyed
// before them.
class PostgresStatement final : public DbStatement
{
public:
    PostgresStatement(Session &session, pqxx::nontransaction &work, std::string sql_text)
        : session_(session), work_(work), sql_(std::move(sql_text))
    {}

    void bind(int index, const QVariant &value) override
    {
        if (index < 1) {
            throw StoreError(StoreError::Kind::statement, QStringLiteral("bind index out of range"), SQLITE_RANGE);
        }
        // Binding may come in any order. Binding 3 first makes three entries, and 1 and 2 are sent
        // as NULL unless bound before the run.
        if (static_cast<std::size_t>(index) > values_.size()) {
            values_.resize(static_cast<std::size_t>(index));
        }
        values_[static_cast<std::size_t>(index - 1)] = text_of(value);
    }

    bool step() override
    {
        // The first call runs the statement and the later ones just advance: two rows give true,
        // true, false. Values bound in between take effect after reset().
        if (!ran_) {
            run();
            row_ = 0;
        } else {
            ++row_;
        }
        return row_ < static_cast<int>(result_.size());
    }

    int exec() override
    {
        run();
        // Moves past the last row, so a step() after this returns false and does not run the
        // statement again.
        row_ = static_cast<int>(result_.size());
        return static_cast<int>(result_.affected_rows());
    }

    qint64 exec_insert() override
    {
        run();
        row_ = static_cast<int>(result_.size());
        // The new id is the first column of the row the statement returns; a statement that
        // returns no row gives 0.
        if (result_.empty() || result_.columns() == 0) {
            return 0;
        }
        return to_integer(result_[0][0].c_str());
    }

    void reset() override
    {
        // The bound values stay. row_ is set anew by the next step().
        ran_ = false;
        result_ = pqxx::result();
    }

    // Columns are known once the statement has run; before that the count is 0.
    int column_count() const override { return static_cast<int>(result_.columns()); }
    QString column_name(int index) const override
    {
        return QString::fromUtf8(result_.column_name(static_cast<pqxx::row::size_type>(index)));
    }

    QVariant value(int index) const override
    {
        const pqxx::field field = current(index);
        // NULL becomes an invalid QVariant, which text_of() would send back as NULL.
        if (field.is_null()) {
            return {};
        }
        const char *text = field.c_str();
        switch (field.type()) {
        // Booleans arrive as "t" or "f" and are given as 1 or 0, the way SQLite stores them.
        case bool_oid:
            return static_cast<qlonglong>(text[0] == 't' ? 1 : 0);
        case int2_oid:
        case int4_oid:
        case int8_oid:
        case oid_oid:
            return static_cast<qlonglong>(to_integer(text));
        case float4_oid:
        case float8_oid:
        // A numeric goes through double, so digits beyond about 15 are not kept.
        case numeric_oid:
            return to_double(text);
        case bytea_oid: {
            // The server sends bytea as escaped text; binarystring turns it back into bytes.
            const pqxx::binarystring bytes(field);
            return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()));
        }
        default:
            return QString::fromUtf8(text, static_cast<int>(field.size()));
        }
    }

    bool is_null(int index) const override { return current(index).is_null(); }
    // Points into result_, so it is valid until the next run, reset() or the end of the statement.
    const char *text(int index) const override { return current(index).c_str(); }
    int text_size(int index) const override { return static_cast<int>(current(index).size()); }
    // NULL reads as 0 here and in integer(), as its text is empty; is_null() tells the two apart.
    double real(int index) const override { return to_double(current(index).c_str()); }
    qint64 integer(int index) const override { return to_integer(current(index).c_str()); }

private:
    static std::optional<std::string> text_of(const QVariant &value)
    {
        // As in the file: a text, also an empty one, is text; any other null is NULL.
        if (!value.isValid() || (value.isNull() && value.userType() != QMetaType::QString)) {
            return std::nullopt;
        }
        switch (static_cast<QMetaType::Type>(value.userType())) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            // A bool becomes "1" or "0", which the server accepts for boolean and integer
            // parameters alike.
            return std::to_string(value.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            // The shortest text that reads back as the same number, in any locale.
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toStdString();
        case QMetaType::QByteArray:
            // The hex form of bytea: the bytes 01 and FF become \x01ff.
            return "\\x" + value.toByteArray().toHex().toStdString();
        default:
            return value.toString().toUtf8().toStdString();
        }
    }

    pqxx::field current(int index) const
    {
        // Not range-checked: the last step() must have returned true and index must be below
        // column_count().
        return result_[static_cast<pqxx::result::size_type>(row_)][static_cast<pqxx::row::size_type>(index)];
    }

    void run()
    {
        // The pointers refer to the strings in values_, which must not change until the call has
        // returned. A null pointer is sent as NULL.
        std::vector<const char *> pointers;
        pointers.reserve(values_.size());
        for (const std::optional<std::string> &value : values_) {
            pointers.push_back(value ? value->c_str() : nullptr);
        }
        result_ = guarded(sql_, [&] {
            // The server parses a text once per session: the first becomes s1, the next s2, and
            // another statement with the same text reuses the name. Entries are not removed while
            // the session lives, so the size gives a fresh number.
            auto found = session_.prepared.find(sql_);
            if (found == session_.prepared.end()) {
                const std::string name = "s" + std::to_string(session_.prepared.size() + 1);
                session_.connection.prepare(name, sql_);
                found = session_.prepared.emplace(sql_, name).first;
            }
            return work_.exec_prepared(found->second, pqxx::prepare::make_dynamic_params(pointers));
        });
        // Set after success, so a step() that threw runs the statement again on the next call.
        ran_ = true;
    }

    Session &session_;
    pqxx::nontransaction &work_;
    std::string sql_;
    // Parameter n sits at n - 1, as text; nullopt means NULL.
    std::vector<std::optional<std::string>> values_;
    pqxx::result result_;
    bool ran_ = false;
    int row_ = 0;
};

// One borrowed session with one libpqxx transaction object for its whole life. That object is a
// nontransaction, which sends no BEGIN or COMMIT of its own, so begin(), commit() and rollback()
// send them as plain statements.
class PostgresConnection final : public DbConnection
{
public:
    PostgresConnection(std::shared_ptr<PostgresEngine::Pool> pool, std::unique_ptr<Session> session)
        : pool_(std::move(pool))
        , session_(std::move(session))
        , work_(std::make_unique<pqxx::nontransaction>(session_->connection))
    {}

    ~PostgresConnection() override
    {
        // Exceptions must not leave a destructor. A failure marks the session as in a transaction,
        // which makes give_back() close it.
        try {
            if (session_->in_transaction) {
                work_->exec("ROLLBACK");
                session_->in_transaction = false;
            }
            work_->commit();
        } catch (const std::exception &) {
            // Gone: it is not given back.
            session_->in_transaction = true;
        }
        // The connection's one transaction object ends before another user may take it.
        work_.reset();
        pool_->give_back(std::move(session_));
    }

    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    std::unique_ptr<DbStatement> prepare(const QString &sql_text) override
    {
        // Callers write ? for a parameter, while PostgreSQL expects $1, $2, so the text is
        // converted first. The converted text is also the key of the session's prepared
        // statements.
        return std::make_unique<PostgresStatement>(
            *session_, *work_, PostgresDialect::numbered_parameters(sql_text).toUtf8().toStdString());
    }

    void run(const QString &sql_text) override
    {
        // Sent as it stands, without parameters: a ? is not converted here.
        const std::string text = sql_text.toUtf8().toStdString();
        guarded(text, [&] { work_->exec(text); });
    }

    void begin(bool write) override
    {
        // A row held by a stuck workstation ends the wait, not the window.
        const std::string begin = write ? "BEGIN; SET LOCAL lock_timeout = '" + std::to_string(lock_wait_seconds) + "s'"
                                        : std::string("BEGIN");
        // SET LOCAL ends with the transaction, so the time limit does not follow the session back
        // into the pool. A write sends both commands in one call.
        guarded("BEGIN", [&] { work_->exec(begin); });
        session_->in_transaction = true;
    }

    void commit() override
    {
        // If this throws, the flag stays set and the destructor still tries to roll back.
        guarded("COMMIT", [&] { work_->exec("COMMIT"); });
        session_->in_transaction = false;
    }

    void rollback() override
    {
        // Without an open transaction this does nothing, so it may follow a commit().
        if (!session_->in_transaction) {
            return;
        }
        guarded("ROLLBACK", [&] { work_->exec("ROLLBACK"); });
        session_->in_transaction = false;
    }

    const Dialect &dialect() const override { return postgres_dialect(); }

    QStringList table_names() override
    {
        QStringList names;
        for (const Record &row : sql::query(*this,
                                            QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                           "WHERE table_schema = current_schema() AND table_name <> ? "
                                                           "ORDER BY table_name"),
                                            {version_table})) {
            names.append(row.value(QStringLiteral("table_name")).toString());
        }
        return names;
    }

    QStringList table_columns(const QString &table) override
    {
        QStringList columns;
        for (const Record &row : sql::query(*this,
                                            QStringLiteral("SELECT column_name FROM information_schema.columns "
                                                           "WHERE table_schema = current_schema() AND table_name = ? "
                                                           "ORDER BY ordinal_position"),
                                            {table})) {
            columns.append(row.value(QStringLiteral("column_name")).toString());
        }
        return columns;
    }

    int schema_version() override
    {
        // Asked first because reading a missing table is an error, and inside a transaction that
        // error would make the server refuse every later statement. No table and an empty table
        // both give 0.
        const QVariant exists =
            sql::query_value(*this,
                             QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                            "WHERE table_schema = current_schema() AND table_name = ?"),
                             {version_table});
        if (exists.toLongLong() == 0) {
            return 0;
        }
        return static_cast<int>(
            sql::query_value(*this, QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM schema_version"))
                .toLongLong());
    }

    void set_schema_version(int version) override
    {
        run(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)"));
        // The old row goes before the new one is added, so the table holds a single version.
        // Within a transaction the two steps take effect together.
        sql::execute(*this, QStringLiteral("DELETE FROM schema_version"));
        sql::execute(*this, QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {version});
    }

private:
    // Shared, so the pool outlives the engine as long as a connection may still return its
    // session.
    std::shared_ptr<PostgresEngine::Pool> pool_;
    std::unique_ptr<Session> session_;
    // Declared after session_ because it is built on that session's connection and must be
    // destroyed before it.
    std::unique_ptr<pqxx::nontransaction> work_;
};

} // namespace

namespace {

// This store's own name among the server's sessions (a later keyword wins
// over the address's): what the other workstations are told apart by.
QString own_session_name()
{
    // Counts the engines of this process: the second one in process 4312 gets a name ending in
    // -4312-2. Being atomic, it gives engines made on different threads different numbers.
    static std::atomic<int> engines{0};
    return QStringLiteral("trelvix-%1-%2").arg(QCoreApplication::applicationPid()).arg(++engines);
}

} // namespace

// Members are initialised in the order the class declares them, so address_ and session_name_ must
// come before connection_string_, which reads both. arg() applies to the added parameter alone, so
// percent codes in the address stay as they are.
PostgresEngine::PostgresEngine(ServerAddress address)
    : address_(std::move(address))
    , session_name_(own_session_name())
    // A URI's own parameters are in its query, which the address always has.
    , connection_string_(address_.connection_string() + (address_.uri.isEmpty()
                                                             ? QStringLiteral(" application_name='%1'")
                                                             : QStringLiteral("&application_name=%1"))
                                                            .arg(session_name_))
    , pool_(std::make_shared<Pool>(connection_string_.toStdString()))
{}

PostgresEngine::~PostgresEngine()
{
    // Idle connections close now; those still borrowed close once their users are done with them.
    pool_->close_all();
}

DbConnectionPtr PostgresEngine::connect() const
{
    // An idle connection the server dropped (a restart) fails as it starts:
    // the next one is taken, up to a new one, which says why it failed.
    constexpr int attempts = 6;
    for (int attempt = 1;; ++attempt) {
        try {
            // If the constructor throws, the session is destroyed with it and does not return to
            // the pool. A StoreError from take() is not caught here, so a refused new connection
            // ends the loop at once.
            return std::make_unique<PostgresConnection>(pool_, pool_->take());
        } catch (const pqxx::broken_connection &) {
            if (attempt == attempts) {
                throw_lost();
            }
        }
    }
}

QString PostgresEngine::description() const
{
    return address_.description();
}

bool PostgresEngine::is_server() const
{
    return true;
}

// A failed connection in Russian. libpq and the server speak the language of
// their own settings: the English and the Russian texts are both known.
StoreError PostgresEngine::connection_error(const QString &libpq_message)
{
    // The first match wins, so the specific causes stand before the general ones. A text that
    // matches none is passed on in the last message.
    const QString detail = libpq_message.trimmed();
    using Kind = StoreError::Kind;
    if (any_of(detail, {"translate host name", "преобразовать имя"})) {
        return {Kind::no_host, QStringLiteral("сервер не найден: нет такого адреса в сети"), SQLITE_CANTOPEN};
    }
    if (any_of(detail, {"password authentication failed", "no password supplied", "проверку подлинности (по паролю)",
                        "пароль не указан"})) {
        return {Kind::wrong_password, QStringLiteral("неверное имя пользователя или пароль"), SQLITE_AUTH};
    }
    // Both parts are needed: 'database "fleet" does not exist' matches, while 'role "anna" does
    // not exist' lacks the word and falls through to the last message.
    if (any_of(detail, {"does not exist", "не существует"}) && any_of(detail, {"database", "база данных"})) {
        return {Kind::no_database, QStringLiteral("на сервере нет такой базы данных"), SQLITE_CANTOPEN};
    }
    if (any_of(detail, {"permission denied", "нет доступа", "no pg_hba.conf entry"})) {
        return {Kind::no_rights, QStringLiteral("нет прав на подключение к этой базе данных"), SQLITE_PERM};
    }
    if (any_of(detail, {"Connection refused", "В соединении отказано", "No such file or directory",
                        "Нет такого файла или каталога", "timeout expired", "тайм-аут"})) {
        return {Kind::refused, QStringLiteral("сервер не отвечает: подключение отклонено"), SQLITE_CANTOPEN};
    }
    return {Kind::refused, QStringLiteral("не удалось подключиться к серверу: %1").arg(detail), SQLITE_CANTOPEN};
}

QString PostgresEngine::server_version(const ServerAddress &address)
{
    try {
        // A connection of its own, outside any pool, closed on return, so an address can be tried
        // before an engine exists for it.
        pqxx::connection connection(address.connection_string().toStdString());
        pqxx::nontransaction work(connection);
        return QString::fromStdString(work.exec("SHOW server_version")[0][0].as<std::string>());
    } catch (const pqxx::broken_connection &error) {
        throw_connection_error(QString::fromUtf8(error.what()));
    } catch (const pqxx::sql_error &error) {
        // No statement text is passed, as SHOW writes to no table. This branch and the one above
        // must precede pqxx::failure, the base class of both errors.
        throw_statement_error(error, {});
    } catch (const pqxx::failure &error) {
        throw_connection_error(QString::fromUtf8(error.what()));
    }
}

// Without this, libpqxx could quietly reconnect in the middle of a transaction. The new session
// would know neither the BEGIN nor the prepared statements, and later writes would take effect one
// by one.
void PostgresEngine::keep_dropped(pqxx::connection_base &connection)
{
    // libpqxx 6 marks reactivation itself as going away, and with it the call
    // that turns it off; until it is gone, it has to be turned off.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    connection.inhibit_reactivation(true);
#pragma GCC diagnostic pop
}
