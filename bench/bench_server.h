#pragma once

#include "store/database_manager.h"
#include "store/server_address.h"

#include <QString>

#include <memory>

// The benchmarks' server databases: made anew on a PostgreSQL server, and
// filled from a file's data as "Перенести данные на сервер…" moves it.
namespace bench_server {

// The database `name` on the server of `admin` (its "postgres" database, as
// a role that may create databases), dropped if it was there and made empty;
// `data_folder` is the stores' folder on this computer.
ServerAddress fresh_database(const ServerAddress &admin, const QString &name, const QString &data_folder);

// `name` made anew and holding the data of `source` moved there in one
// transaction, ids kept, every table's counts and sums compared; the rows and
// the time are reported on stderr as "<program>: …". `data_folder` is the
// server store's folder on this computer. Throws when the move fails.
std::unique_ptr<DatabaseManager> moved_to_server(const char *program, const ServerAddress &admin, const QString &name,
                                                 const DatabaseManager &source, const QString &data_folder);

} // namespace bench_server
