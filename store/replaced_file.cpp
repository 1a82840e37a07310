#include "store/replaced_file.h"

#include "store/hidden_temp_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString system_message(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void fail_writing(const QString &path, int error_number)
{
    fail(QStringLiteral("не удалось записать файл %1: %2")
             .arg(QDir::toNativeSeparators(path), system_message(error_number)));
}

// The permission bits the finished file gets: those of the file it
// replaces, or what a newly created file would get.
mode_t target_mode(const QString &target)
{
    struct stat existing
    {
    };
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void flush_to_disk(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error_number = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        fail_writing(path, error_number);
    }
    ::close(fd);
}

} // namespace

ReplacedFile::ReplacedFile(const QString &target_path) : target_path_(target_path)
{
    // Renaming would replace even a file its owner made read-only; writing
    // over it in place would have been refused, and so it is here.
    const QByteArray target = QFile::encodeName(target_path);
    // The effective ids decide, as they do for open().
    if (::faccessat(AT_FDCWD, target.constData(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0) {
        fail_writing(target_path, errno);
    }
    // What a write that was killed left here goes first.
    const QFileInfo info(target_path);
    if (!info.suffix().isEmpty()) {
        HiddenTempFile::remove_leftovers(
            info.absolutePath(),
            QRegularExpression(QStringLiteral(".+\\.") + QRegularExpression::escape(info.suffix())));
    }
    temp_ = std::make_unique<HiddenTempFile>(target_path);
}

ReplacedFile::~ReplacedFile() = default;

const QString &ReplacedFile::temp_path() const
{
    return temp_->path();
}

void ReplacedFile::commit()
{
    flush_to_disk(temp_->path());
    const QByteArray temp = QFile::encodeName(temp_->path());
    const QByteArray target = QFile::encodeName(target_path_);
    if (::chmod(temp.constData(), target_mode(target_path_)) != 0 ||
        ::rename(temp.constData(), target.constData()) != 0) {
        fail_writing(target_path_, errno);
    }
    temp_->keep();
}

bool ReplacedFile::same_file(const QString &first, const QString &second)
{
    struct stat a
    {
    };
    struct stat b
    {
    };
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
