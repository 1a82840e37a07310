#pragma once

class DbConnection;

// A transaction on a connection: rolled back when it ends uncommitted.
class DbTransaction
{
public:
    enum class Kind
    {
        read,
        write
    };

    explicit DbTransaction(DbConnection &connection, Kind kind = Kind::read);
    ~DbTransaction();

    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit();

private:
    DbConnection &connection_;
    bool open_ = true;
};
