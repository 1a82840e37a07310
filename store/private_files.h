#pragma once

#include <QString>
#include <QStringList>

// The program's files hold drivers' phones, birth dates and addresses: only
// their owner reads them, whatever the umask the program was started with.
class PrivateFiles
{
public:
    // Every folder the process creates from now on is 0700, every file 0600
    // (the process's umask becomes 077).
    static void use_private_modes();

    // Takes the group's and others' access away from the data folder, its
    // "logs", "backups" and "exports" folders and the files in them (the
    // owner's own bits stay). Returns the paths that were changed.
    static QStringList tighten(const QString &data_folder);
};
