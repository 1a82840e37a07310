#pragma once

#include "store/db_connection.h"

#include <QString>

// Where the data lives: a file on this computer or a database server. It
// opens the connections; nothing above the store knows which it is.
class Engine
{
public:
    virtual ~Engine() = default;

    virtual DbConnectionPtr connect() const = 0;
    // What is open, for the title bar and the About box: the file's path or
    // "сервер host/database".
    virtual QString description() const = 0;
    virtual bool is_server() const = 0;
};
