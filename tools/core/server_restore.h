#pragma once

#include "store/server_address.h"

#include <QString>

class DatabaseManager;

// A server database back from one of its dumps (pg_dump's custom format),
// with PostgreSQL's own tools. A restore replaces what every workstation
// sees, so it runs only while no other one is connected, and only after a
// safety dump of what is there now.
namespace server_restore {

// pg_dump --format=custom of the database into `path`. The reason in
// Russian on failure; empty on success.
QString dump(const ServerAddress &address, const QString &path);

// Restores `dump_path` into the database `db` is on (at `address`): refused
// with the list of the other sessions while there are any; otherwise first a
// safety dump into `safety_path`, then pg_restore in one transaction (all of
// it or, on a failure, nothing). The reason in Russian on refusal or
// failure; empty on success.
QString restore(const DatabaseManager &db, const ServerAddress &address, const QString &dump_path,
                const QString &safety_path);

} // namespace server_restore
