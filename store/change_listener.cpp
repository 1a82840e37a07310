/*
 * Collects the change notices a PostgreSQL server sends over a connection of their own. They queue
 * in a Session as pqxx delivers them; take_changes() triggers that delivery and empties the queue.
 * A lost connection drops the Session, after which socket() gives -1 and take_changes() throws
 * until reconnect() succeeds. The two DatabaseManager methods give an empty result unless the
 * engine is PostgreSQL.
 */
#include "store/change_listener.h"

#include "store/database_manager.h"
#include "store/postgres_dialect.h"
#include "store/postgres_engine.h"
#include "store/sql.h"
#include "store/store_error.h"

#include <pqxx/pqxx>
#include <sqlite3.h>

namespace {

[[noreturn]] void throw_lost()
{
    throw StoreError(StoreError::Kind::connection_lost, QStringLiteral("нет связи с сервером"), SQLITE_IOERR);
}

} // namespace

class ChangeListener::Session
{
public:
    Session(const std::string &connection_string, const QString &own_session)
        : connection(connection_string), receiver(connection, changes, own_session)
    {
        // A lost connection is the listener's to reconnect (and to say so).
        PostgresEngine::keep_dropped(connection);
    }

    class Receiver final : public pqxx::notification_receiver
    {
    public:
        Receiver(pqxx::connection &connection, QVector<DataChange> &changes, QString own_session)
            : pqxx::notification_receiver(connection, PostgresDialect::change_channel)
            , changes_(changes)
            , own_session_(std::move(own_session))
        {}

        void operator()(const std::string &payload, int /*backend_pid*/) override
        {
            // "table id session", as the database's trigger writes it.
            const QString text = QString::fromStdString(payload);
            const int first = text.indexOf(QLatin1Char(' '));
            const int second = first < 0 ? -1 : text.indexOf(QLatin1Char(' '), first + 1);
            // For "incomes 42 s1" first is 7 and second is 10: the table is "incomes", the record
            // "42" and the session "s1". A notice without a session is kept.
            if (second >= 0 && !own_session_.isEmpty() && text.mid(second + 1) == own_session_) {
                return;
            }
            changes_.append({text.left(first), first < 0 ? QString() : text.mid(first + 1, second - first - 1)});
        }

    private:
        QVector<DataChange> &changes_;
        QString own_session_;
    };

    // Declared in the order they depend on each other: the receiver refers to the list and is
    // registered with the connection, so it must be built last and destroyed first.
    QVector<DataChange> changes;
    pqxx::connection connection;
    Receiver receiver;
};

ChangeListener::ChangeListener(const QString &connection_string, const QString &own_session)
    : connection_string_(connection_string.toStdString()), own_session_(own_session)
{
    connect_now();
}

ChangeListener::~ChangeListener() = default;

// A failed attempt also clears any earlier session, so socket() cannot offer a stale descriptor.
// On success the new session replaces the old one and whatever that still had queued.
void ChangeListener::connect_now()
{
    try {
        session_ = std::make_unique<Session>(connection_string_, own_session_);
    } catch (const pqxx::failure &) {
        session_.reset();
        throw_lost();
    }
}

int ChangeListener::socket() const
{
    // After a reconnect the number may differ, so a watcher has to ask again.
    return session_ && session_->connection.is_open() ? session_->connection.sock() : -1;
}

QVector<DataChange> ChangeListener::take_changes()
{
    if (!session_) {
        throw_lost();
    }
    try {
        // Runs the receiver for each waiting notice, within this call, which fills the session's
        // list.
        session_->connection.get_notifs();
    } catch (const pqxx::failure &) {
        // What arrived before the loss is still told; the rest is a full refresh after it.
        session_.reset();
        throw_lost();
    }
    if (!session_->connection.is_open()) {
        session_.reset();
        throw_lost();
    }
    QVector<DataChange> changes;
    // Leaves the session's list empty, so a change is handed out once.
    changes.swap(session_->changes);
    return changes;
}

bool ChangeListener::reconnect()
{
    try {
        connect_now();
        return true;
    } catch (const StoreError &) {
        return false;
    }
}

std::unique_ptr<ChangeListener> DatabaseManager::listen_for_changes() const
{
    const auto *server = dynamic_cast<const PostgresEngine *>(engine_.get());
    if (!server) {
        // Null means there is no server to listen to, not a failure: an unreachable server throws.
        return nullptr;
    }
    // The store's own writes are shown by the view that made them.
    return std::make_unique<ChangeListener>(server->connection_string(), server->session_name());
}

QStringList DatabaseManager::other_workstations() const
{
    const auto *server = dynamic_cast<const PostgresEngine *>(engine_.get());
    if (!server) {
        return {};
    }
    const DbConnectionPtr connection = connect();
    QStringList sessions;
    for (const Record &row :
         sql::query(*connection, connection->dialect().other_sessions(), {server->session_name()})) {
        const QString address = row.value(QStringLiteral("address")).toString();
        // The three texts go in by one arg() call, so a percent sign in a user's name is not taken
        // for a place marker.
        sessions.append(QStringLiteral("%1 (%2), с %3")
                            .arg(row.value(QStringLiteral("usename")).toString(),
                                 address.isEmpty() ? QStringLiteral("этот компьютер") : address,
                                 row.value(QStringLiteral("since")).toString()));
    }
    return sessions;
}
