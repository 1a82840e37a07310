#pragma once

#include "store/engine.h"
#include "store/server_address.h"
#include "store/store_error.h"

#include <memory>

namespace pqxx {
class connection_base;
}

// A database on a PostgreSQL server (libpq through libpqxx). Connections are
// kept open between operations, one per operation at a time: a store call
// takes one and gives it back when done.
class PostgresEngine final : public Engine
{
public:
    explicit PostgresEngine(ServerAddress address);
    ~PostgresEngine() override;

    DbConnectionPtr connect() const override;
    QString description() const override;
    bool is_server() const override;

    const ServerAddress &address() const { return address_; }
    // libpq's connection string of this store's sessions, and the name they
    // carry on the server (application_name), unique to this store.
    const QString &connection_string() const { return connection_string_; }
    const QString &session_name() const { return session_name_; }

    // The server's version ("15.4") or, on failure, a StoreError whose kind
    // and message say why in Russian.
    static QString server_version(const ServerAddress &address);
    // The store's error for a connection libpq could not make, from libpq's
    // message (in English or in Russian, as libpq and the server speak).
    static StoreError connection_error(const QString &libpq_message);

    // Keeps a connection the server dropped dropped: the store (or the
    // listener) notices and reconnects itself, rather than libpqxx doing it
    // silently behind a transaction's back.
    static void keep_dropped(pqxx::connection_base &connection);

    class Pool;

private:
    ServerAddress address_;
    QString session_name_;
    QString connection_string_;
    std::shared_ptr<Pool> pool_;
};
