#pragma once

#include "store/server_address.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A throw-away PostgreSQL cluster of the test process: initdb and pg_ctl
// into a temporary folder, reached only through a Unix socket there, no
// system service. Started at the first use, stopped and removed when the
// process ends. initdb refuses root: as root the server runs as "nobody".
class PostgresCluster
{
public:
    // The one cluster of this process, started when first asked for.
    static PostgresCluster &instance();

    ~PostgresCluster();
    PostgresCluster(const PostgresCluster &) = delete;
    PostgresCluster &operator=(const PostgresCluster &) = delete;

    // A new empty database and the address of it for the superuser.
    ServerAddress create_database();
    void drop_database(const QString &name);
    // The address of the cluster's own database as the superuser.
    ServerAddress admin_address() const;
    // Runs one statement as the superuser on `database` ("postgres" when empty).
    void exec_admin(const QString &sql_text, const QString &database = QString()) const;

    // Stops the server at once (a server that drops every connection) and starts it again.
    void stop();
    void start();

    const QString &socket_folder() const { return folder_; }
    int port() const { return port_; }

private:
    PostgresCluster();
    void run_tool(const QString &tool, const QStringList &arguments) const;

    std::unique_ptr<QTemporaryDir> dir_;
    QString folder_;
    int port_ = 54329;
    int databases_ = 0;
};
