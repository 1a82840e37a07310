#include "store/database_files.h"

#include "store/replaced_file.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The folder's real path, also when the file in it is not there yet.
QString real_folder_of(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    return folder.exists() ? folder.canonicalFilePath() : folder.absoluteFilePath();
}

bool is_sqlite_database(const QString &path)
{
    // Only a regular file is read: opening a pipe would wait for a writer.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    static const QByteArray header("SQLite format 3\0", 16);
    return file.read(header.size()) == header;
}

} // namespace

bool DatabaseFiles::holds_data(const QString &target, const QString &database_path)
{
    if (ReplacedFile::same_file(target, database_path)) {
        return true;
    }
    const QFileInfo database(database_path);
    const QString target_folder = real_folder_of(target);
    const QString target_name = QFileInfo(target).fileName();
    const QString database_folder = real_folder_of(database_path);
    if (target_folder == database_folder) {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"}) {
            if (target_name == database.fileName() + QLatin1String(suffix)) {
                return true;
            }
        }
    }
    // The copies in the "backups" folder, and any the user keeps elsewhere.
    return is_sqlite_database(target);
}
