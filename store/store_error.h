#pragma once

#include <SQLiteCpp/Exception.h>

#include <QString>

// An error of the database server, as the store reports every error: an
// SQLite::Exception with SQLite's result code for what both engines share
// (a broken key, a busy database, a full disk), so that every caller handles
// both engines alike; what only a server has is told by its kind.
class StoreError : public SQLite::Exception
{
public:
    enum class Kind
    {
        statement, // the server refused a statement: its own message
        no_host,
        refused,
        wrong_password,
        no_database,
        no_rights,
        connection_lost,
        // A save of a record another user changed or removed since it was
        // read: nothing was written.
        record_changed,
        record_deleted,
        // A row another user holds locked longer than the server waits.
        lock_timeout,
    };

    StoreError(Kind kind, const QString &message, int result_code);

    // The refusals of a write over another user's change or removal of the
    // record (record_changed, record_deleted), and what they say.
    static StoreError record_changed_error();
    static StoreError record_deleted_error();
    static QString record_changed_text();
    static QString record_deleted_text();

    Kind kind() const { return kind_; }

private:
    Kind kind_;
};
