#pragma once

#include "store/db_connection.h"

#include <QString>

#include <memory>

class DatabaseManager;

// The day's automatic dump of a server database is made once, by the first
// workstation to start that day: the claim holds the server's advisory lock
// while this workstation makes it, and notes the day once it is made. A
// dump that failed is not noted, so the next start tries again.
class DailyDumpClaim
{
public:
    // The claim of the dump of `today` (YYYY-MM-DD), or nothing when another
    // workstation is making it or it was made that day. Only on a server.
    static std::unique_ptr<DailyDumpClaim> take(const DatabaseManager &db, const QString &today);
    ~DailyDumpClaim();

    DailyDumpClaim(const DailyDumpClaim &) = delete;
    DailyDumpClaim &operator=(const DailyDumpClaim &) = delete;

    // The dump is made: no other workstation makes one today.
    void made();

private:
    DailyDumpClaim(DbConnectionPtr connection, QString today);

    DbConnectionPtr connection_;
    QString today_;
};
