/*
 * Prepares a server database for a benchmark: fresh_database recreates it empty through the admin
 * address, then moved_to_server copies a source store into it and checks the result. The returned
 * manager is owned by the caller and works on the new database.
 */
#include "bench/bench_server.h"

#include "store/data_transfer.h"
#include "store/db_connection.h"

#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>

namespace bench_server {

// Whatever an earlier run left under `name` is dropped. `name` goes into the SQL text unquoted, so
// it must be a plain identifier.
ServerAddress fresh_database(const ServerAddress &admin, const QString &name, const QString &data_folder)
{
    {
        const DatabaseManager maintenance(data_folder, admin);
        const DbConnectionPtr connection = maintenance.connect();
        // A name of the benchmark's own, never the user's: statements that cannot bind it.
        connection->run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        connection->run(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    ServerAddress address = admin;
    address.uri.clear();
    address.database = name;
    address.ssl_mode = QStringLiteral("disable");
    return address;
}

std::unique_ptr<DatabaseManager> moved_to_server(const char *program, const ServerAddress &admin, const QString &name,
                                                 const DatabaseManager &source, const QString &data_folder)
{
    auto server = std::make_unique<DatabaseManager>(data_folder, fresh_database(admin, name, data_folder));
    // Started after the database is created, so the time covers only connecting and copying.
    QElapsedTimer timer;
    timer.start();
    const DbConnectionPtr from = source.connect();
    const DbConnectionPtr to = server->connect();
    const DataTransfer::Report report = DataTransfer::copy(*from, *to);
    std::fprintf(stderr, "%s: %s: %lld rows moved to the server in %.1f s, %s\n", program, name.toUtf8().constData(),
                 static_cast<long long>(report.rows), static_cast<double>(timer.elapsed()) / 1000.0,
                 report.matches() ? "every count and sum the same" : "COUNTS OR SUMS DIFFER");
    // The report is printed before this, so the figures are seen even when the copy is rejected.
    if (!report.matches()) {
        throw std::runtime_error("the data moved to the server differs from the file's");
    }
    return server;
}

} // namespace bench_server
