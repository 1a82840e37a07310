/*
 * Closes the program's data to other users in two ways: a process-wide umask for files and folders
 * created later, and a pass that strips the group and other bits from what already exists. The
 * pass covers four folders and the files directly in them, without going into subfolders.
 */
#include "store/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t others_bits = S_IRWXG | S_IRWXO;

// Whether the entry at `path` (never followed through a link) is ours and
// had bits for others that are now taken away.
bool tighten_one(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info
    {
    };
    if (::lstat(name.constData(), &info) != 0 || info.st_uid != ::geteuid()) {
        return false;
    }
    if (folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        return false;
    }
    if ((info.st_mode & others_bits) == 0) {
        return false;
    }
    // The mask 07777 drops the file-type bits that lstat reports in st_mode: 0644 becomes 0600 and
    // 0755 becomes 0700.
    return ::chmod(name.constData(), info.st_mode & 07777 & ~others_bits) == 0;
}

} // namespace

void PrivateFiles::use_private_modes()
{
    ::umask(S_IRWXG | S_IRWXO);
}

QStringList PrivateFiles::tighten(const QString &data_folder)
{
    QStringList changed;
    const QStringList folders = {data_folder, QDir(data_folder).filePath(QStringLiteral("logs")),
                                 QDir(data_folder).filePath(QStringLiteral("backups")),
                                 QDir(data_folder).filePath(QStringLiteral("exports"))};
    for (const QString &folder : folders) {
        if (tighten_one(folder, true)) {
            changed.append(folder);
        }
        // The listing can hold links to files; lstat looks at the link itself, so tighten_one
        // turns them down.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo &file : files) {
            if (tighten_one(file.absoluteFilePath(), false)) {
                changed.append(file.absoluteFilePath());
            }
        }
    }
    return changed;
}
