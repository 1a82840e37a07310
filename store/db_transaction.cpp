/*
 * Ties a transaction to a scope: construction begins it, destruction rolls it back unless commit()
 * succeeded.
 */
#include "store/db_transaction.h"

#include "store/db_connection.h"

#include <QDebug>

#include <exception>

DbTransaction::DbTransaction(DbConnection &connection, Kind kind) : connection_(connection)
{
    connection_.begin(kind == Kind::write);
}

DbTransaction::~DbTransaction()
{
    if (!open_) {
        return;
    }
    // An exception escaping a destructor would terminate the program.
    try {
        connection_.rollback();
    } catch (const std::exception &error) {
        // A connection that is gone has nothing left to keep.
        qWarning().noquote() << "rollback:" << QString::fromUtf8(error.what());
    }
}

void DbTransaction::commit()
{
    connection_.commit();
    // Cleared only after the commit returns: if it throws, the destructor still rolls back.
    open_ = false;
}
