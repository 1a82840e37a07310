#pragma once

#include "store/copy_contents.h"
#include "tools/core/backup_names.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// One backup file of the "backups" folder as the restore list shows it.
struct BackupEntry
{
    QString path;
    QDateTime moment;
    bool automatic = false;
    qint64 size = 0;
    // Nothing when the file cannot be read as the program's database.
    std::optional<qint64> vehicles;
    std::optional<qint64> incomes;
};

// The backups in a folder, found by their names.
class BackupCatalog
{
public:
    // The automatic copies, newest first (by the moment in their names): the
    // file's (".db"), or the server's dumps (backup_names::dump_suffix()).
    static QStringList automatic_copies(const QString &folder, const QString &suffix = backup_names::database_suffix());

    // Every automatic and manual backup, newest first, with the number of
    // active vehicles and of incomes each holds (read without changing it).
    static QVector<BackupEntry> list(const QString &folder);
    // The same without the figures, which take a moment each.
    static QVector<BackupEntry> list_files(const QString &folder);
    static void set_figures(BackupEntry &entry, const CopyContents &contents);

    // Removes the half-written copies that a copy ended by a kill or a crash
    // left under hidden names (see HiddenTempFile); a copy still being
    // written is left alone. Returns how many files went. `go_on` is asked
    // between the steps of a large file's removal; false stops it.
    static int remove_leftovers(const QString &folder, const std::function<bool()> &go_on = {});

    // "512 Б", "12,5 КБ", "3,2 МБ".
    static QString size_text(qint64 bytes);
};
