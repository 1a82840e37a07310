#pragma once

#include <QString>

class QWidget;

// "Создать резервную копию": one backup of the database on a worker thread,
// its progress in a box over the window, the result in a box.
class BackupAction
{
public:
    static void run(QWidget *parent, const QString &database_path, const QString &backups_folder);
};
