#pragma once

#include "store/server_address.h"

#include <QString>

class DatabaseManager;
class QWidget;

// "Создать резервную копию": one backup of the database on a worker thread,
// its progress in a box over the window, the result in a box.
class BackupAction
{
public:
    static void run(QWidget *parent, const QString &database_path, const QString &backups_folder);
    // The same for a database on a server: a dump by pg_dump.
    static void run_dump(QWidget *parent, const ServerAddress &server, const QString &backups_folder);
    // The backup of the data `db` has open: its file, or its server's dump.
    static void run(QWidget *parent, const DatabaseManager &db, const QString &backups_folder);
};
