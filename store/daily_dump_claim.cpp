#include "store/daily_dump_claim.h"

#include "store/database_manager.h"
#include "store/db_transaction.h"
#include "store/sql.h"

#include <stdexcept>

namespace {

// The advisory lock of the daily dump, one number for every copy of the program.
constexpr qint64 dump_lock = 0x7472656c76697831; // "trelvix1"
const QString day_key = QStringLiteral("last_server_dump");

} // namespace

std::unique_ptr<DailyDumpClaim> DailyDumpClaim::take(const DatabaseManager &db, const QString &today)
{
    if (!db.is_server()) {
        throw std::logic_error("the daily dump is claimed on a server only");
    }
    DbConnectionPtr connection = db.connect();
    const bool locked =
        sql::query_value(*connection, connection->dialect().try_session_lock(), {dump_lock}).toLongLong() != 0;
    if (!locked) {
        return nullptr;
    }
    std::unique_ptr<DailyDumpClaim> claim(new DailyDumpClaim(std::move(connection), today));
    const QVariant last =
        sql::query_value(*claim->connection_, QStringLiteral("SELECT value FROM settings WHERE key = ?"), {day_key});
    if (last.toString() == today) {
        return nullptr;
    }
    return claim;
}

DailyDumpClaim::DailyDumpClaim(DbConnectionPtr connection, QString today)
    : connection_(std::move(connection)), today_(std::move(today))
{}

DailyDumpClaim::~DailyDumpClaim()
{
    try {
        // The connection goes back to the pool open: the lock must go first.
        sql::query_value(*connection_, connection_->dialect().session_unlock(), {dump_lock});
    } catch (const std::exception &) {
        // A lost connection has let the lock go with it.
    }
}

void DailyDumpClaim::made()
{
    DbTransaction transaction(*connection_, DbTransaction::Kind::write);
    sql::execute(*connection_,
                 connection_->dialect().insert_or_replace(
                     QStringLiteral("settings"), QStringLiteral("key"),
                     {QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("updated_at")},
                     {QStringLiteral("?"), QStringLiteral("?"), connection_->dialect().now_stamp()}),
                 {day_key, today_});
    transaction.commit();
}
