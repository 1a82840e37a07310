#pragma once

#include <QString>

// Where a database server is and whom to connect as. The password, when
// given, goes to the server only: never into a log, a settings file or a
// title.
struct ServerAddress
{
    // A host name, an address, or a folder holding the server's Unix socket.
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // libpq's sslmode: "disable", "prefer" or "require".
    QString ssl_mode = QStringLiteral("prefer");
    // A libpq connection URI (postgresql://user@host/db): used as it is when given.
    QString uri;

    // libpq's connection string, every value quoted.
    QString connection_string() const;
    // "сервер host/database", as the title bar and the About box say it.
    QString description() const;
    // The address of a URI's host, port, database and user (the rest stays in `uri`).
    static ServerAddress from_uri(const QString &uri);
};
