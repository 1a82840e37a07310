#include "tools/core/file_digest.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

const char attribute[] = "user.trelvix.sha256";
constexpr int digest_hex_size = 64;

[[noreturn]] void fail(const QString &path)
{
    throw std::runtime_error(QStringLiteral("не удалось прочитать файл %1: %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(errno)))
                                 .toStdString());
}

} // namespace

QByteArray FileDigest::of(const QString &path, const std::function<bool()> &go_on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(path);
    }
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    // Small reads: `go_on` is asked every millisecond or so.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            fail(path);
        }
        if (got == 0) {
            break;
        }
        if (go_on && !go_on()) {
            ::close(fd);
            return {};
        }
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &size);
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<int>(size)).toHex();
}

bool FileDigest::record(const QString &path, const QByteArray &digest)
{
    return ::setxattr(QFile::encodeName(path).constData(), attribute, digest.constData(),
                      static_cast<size_t>(digest.size()), 0) == 0;
}

QByteArray FileDigest::recorded(const QString &path)
{
    char value[digest_hex_size + 1];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), attribute, value, sizeof value);
    if (size != digest_hex_size) {
        return {};
    }
    return QByteArray(value, static_cast<int>(size));
}

bool FileDigest::still_matches(const QString &path, const std::function<bool()> &go_on)
{
    const QByteArray expected = recorded(path);
    return !expected.isEmpty() && of(path, go_on) == expected;
}
