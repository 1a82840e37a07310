#pragma once

#include "store/server_address.h"

#include <QString>

// The passwords of database servers kept the way PostgreSQL's own tools keep
// them: the user's ~/.pgpass (or $PGPASSFILE), mode 0600, one line
// "host:port:database:user:password" each, read by libpq itself.
class PgpassFile
{
public:
    // Puts the address's password in place of the line of the same host,
    // port, database and user. False, with `error`, when the file cannot be
    // written; the file keeps its other lines either way.
    static bool store(const ServerAddress &address, QString *error = nullptr);
    static QString path();
};
