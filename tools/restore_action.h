#pragma once

#include <QString>

#include <functional>

class DatabaseManager;
class QWidget;

// "Восстановить из резервной копии…": choose a backup, check it, confirm,
// keep a copy of the current data, then put the backup's content in place.
class RestoreAction
{
public:
    // `refresh` runs once the content was replaced, before the closing box.
    // Returns whether the data was restored. A refused file, a cancelled
    // question or any failure leaves the database as it was: a file that
    // cannot be brought up to date after the copy is replaced again by the
    // copy of the data made just before.
    static bool run(QWidget *parent, DatabaseManager &db, const QString &backups_folder,
                    const std::function<void()> &refresh);
};
