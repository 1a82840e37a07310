#pragma once

#include <QString>
#include <QVector>

#include <memory>
#include <string>

// One change another workstation (or this one) committed on the server.
struct DataChange
{
    QString table;
    // The record's id (or a setting's key) as text.
    QString record;
};

// Listens on its own connection to the server for the changes committed to
// the database (LISTEN/NOTIFY). Nothing is read until the caller asks: it
// watches socket() for readability and then calls take_changes(). Errors
// reach the caller as StoreError (connection_lost when the server is gone).
class ChangeListener
{
public:
    // Connects (libpq's connection string) and starts listening; throws
    // StoreError when the server cannot be reached. The changes of the
    // sessions named `own_session` (the store's own, which has shown them
    // already) are not told.
    explicit ChangeListener(const QString &connection_string, const QString &own_session = QString());
    ~ChangeListener();

    ChangeListener(const ChangeListener &) = delete;
    ChangeListener &operator=(const ChangeListener &) = delete;

    // The connection's socket, to watch for readability; -1 when not connected.
    int socket() const;
    // The changes the server announced since the last call, in their order.
    QVector<DataChange> take_changes();
    // Connects again after a lost connection; false while the server does not answer.
    bool reconnect();

private:
    class Session;

    void connect_now();

    std::string connection_string_;
    QString own_session_;
    std::unique_ptr<Session> session_;
};
