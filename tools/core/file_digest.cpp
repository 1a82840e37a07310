/*
 * Computes the SHA-256 of a file and compares it with the hex digest kept in the file's extended
 * attribute. Both forms of `of` feed one hashing loop through a `read` callback, one from a
 * descriptor it opens itself, the other from a HeldFile. `recorded` and `record` read and write
 * the attribute, and `still_matches` joins the two halves: the attribute first, the bytes only if
 * there is one.
 */
#include "tools/core/file_digest.h"

#include "tools/core/held_file.h"

#include <QDir>
#include <QFile>

#include <algorithm>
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

namespace {

// SHA-256 of the bytes `read` gives, a megabyte at a time: `read` fills the
// buffer and answers how many bytes it put there, 0 at the end.
QByteArray digest_of(const std::function<long long(char *buffer, long long size)> &read,
                     const std::function<bool()> &go_on)
{
    // The deleter frees the context on each way out: the end, a give-up, or an exception thrown by
    // `read`.
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr);
    // Small reads: `go_on` is asked every millisecond or so.
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const long long got = read(buffer.data(), static_cast<long long>(buffer.size()));
        if (got == 0) {
            break;
        }
        // Asked after a read that gave bytes and before they are hashed, so an empty file is
        // hashed without asking.
        if (go_on && !go_on()) {
            return {};
        }
        EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(got));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(context.get(), digest, &size);
    return QByteArray(reinterpret_cast<const char *>(digest), static_cast<int>(size)).toHex();
}

} // namespace

QByteArray FileDigest::of(const QString &path, const std::function<bool()> &go_on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        fail(path);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const auto read = [fd, &path](char *buffer, long long size) -> long long {
        for (;;) {
            const ssize_t got = ::read(fd, buffer, static_cast<size_t>(size));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                // close() may change errno, and fail() builds its message from it, so the value is
                // kept across the call.
                const int error = errno;
                ::close(fd);
                errno = error;
                fail(path);
            }
            return got;
        }
    };
    const QByteArray digest = digest_of(read, go_on);
    ::close(fd);
    return digest;
}

QByteArray FileDigest::of(const HeldFile &file, const std::function<bool()> &go_on)
{
    const long long size = file.size();
    long long done = 0;
    return digest_of(
        [&](char *buffer, long long capacity) {
            // The size is taken once, so bytes appended later are left out. A file of 2,500,000
            // bytes goes as 1,048,576, 1,048,576 and 402,848, then 0 ends the loop.
            const long long part = std::min(capacity, size - done);
            if (part > 0) {
                file.read(buffer, static_cast<int>(part), done);
                done += part;
            }
            return part;
        },
        go_on);
}

bool FileDigest::record(const QString &path, const QByteArray &digest)
{
    // Flags of 0 let setxattr create the attribute or replace an earlier digest.
    return ::setxattr(QFile::encodeName(path).constData(), attribute, digest.constData(),
                      static_cast<size_t>(digest.size()), 0) == 0;
}

QByteArray FileDigest::recorded(const QString &path)
{
    // The spare byte lets a value of 65 bytes be told from one of 64; a longer one makes getxattr
    // fail, as a missing one does.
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
    // A give-up leaves `of` with an empty digest, which cannot equal a non-empty `expected`.
    return !expected.isEmpty() && of(path, go_on) == expected;
}

bool FileDigest::still_matches(const QString &path, const HeldFile &file, const std::function<bool()> &go_on)
{
    const QByteArray expected = recorded(path);
    return !expected.isEmpty() && of(file, go_on) == expected;
}
