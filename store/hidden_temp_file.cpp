#include "store/hidden_temp_file.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList sqlite_companions = {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// Whether a writer holds `path`; a file that is gone is held by none.
// Closing the descriptor also drops any POSIX lock this process holds on the
// file, so it is asked only of files no SQLite connection of ours has open.
bool is_held(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

HiddenTempFile::HiddenTempFile(const QString &target)
{
    const QFileInfo info(target);
    QByteArray pattern =
        QFile::encodeName(info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".XXXXXX")));
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        throw std::runtime_error(
            QStringLiteral("не удалось создать файл в папке %1: %2")
                .arg(QDir::toNativeSeparators(info.absolutePath()), QString::fromLocal8Bit(std::strerror(errno)))
                .toStdString());
    }
    path_ = QFile::decodeName(pattern);
    // Advisory and apart from SQLite's own locks; it goes with the descriptor.
    ::flock(fd_, LOCK_EX | LOCK_NB);
}

HiddenTempFile::~HiddenTempFile()
{
    if (!kept_) {
        QFile::remove(path_);
        for (const QString &companion : sqlite_companions) {
            QFile::remove(path_ + companion);
        }
    }
    ::close(fd_);
}

namespace {

// Freeing a large file's blocks takes the system a while (half a second for a
// gigabyte): it is shrunk a step at a time, so a stop is heard between steps
// and leaves the rest for the next time. Whether the file went.
bool remove_in_steps(const QString &path, const std::function<bool()> &go_on)
{
    constexpr off_t step = 64LL << 20;
    const int fd = go_on ? ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        struct stat info
        {
        };
        off_t size = ::fstat(fd, &info) == 0 ? info.st_size : 0;
        while (size > step) {
            size -= step;
            if (::ftruncate(fd, size) != 0) {
                break;
            }
            if (!go_on()) {
                ::close(fd);
                return false;
            }
        }
        ::close(fd);
    }
    return QFile::remove(path);
}

} // namespace

int HiddenTempFile::remove_leftovers(const QString &folder, const QRegularExpression &target_name,
                                     const std::function<bool()> &go_on)
{
    const QRegularExpression leftover(
        QStringLiteral("^\\.(?:%1)\\.[A-Za-z0-9]{6}(?:-journal|-wal|-shm)?$").arg(target_name.pattern()));
    const QDir dir(folder);
    int removed = 0;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!leftover.match(name).hasMatch()) {
            continue;
        }
        QString main_name = name;
        for (const QString &companion : sqlite_companions) {
            if (main_name.endsWith(companion)) {
                main_name.chop(companion.size());
            }
        }
        if (is_held(dir.filePath(main_name))) {
            continue;
        }
        if (go_on && !go_on()) {
            break;
        }
        if (remove_in_steps(dir.filePath(name), go_on)) {
            ++removed;
        } else if (go_on && !go_on()) {
            break;
        } else {
            qWarning().noquote() << "leftovers: не удалось удалить" << QDir::toNativeSeparators(dir.filePath(name));
        }
    }
    return removed;
}
