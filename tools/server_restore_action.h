#pragma once

#include <QString>

#include <functional>

class DatabaseManager;
class QWidget;

// "Восстановить из резервной копии…" while the data is on a server: one of
// the server's dumps in the backups folder chosen, confirmed, and put back
// into the database once no other workstation is connected (see
// server_restore.h), the work on a thread of its own behind a progress box.
class ServerRestoreAction
{
public:
    // True once the data was restored; `refresh` then runs.
    static bool run(QWidget *parent, DatabaseManager &db, const QString &backups_folder,
                    const std::function<void()> &refresh);
};
