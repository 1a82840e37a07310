/*
 * Records a file's existence, content and modification time, so that two records compare equal
 * only when nothing changed in between.
 */
#include "tests/reliability/file_snapshot.h"

#include <QCryptographicHash>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

FileSnapshot FileSnapshot::of(const QString &path)
{
    FileSnapshot snapshot;
    struct stat info = {};
    // A path that cannot be examined gives the default record: not existing, no bytes, time 0.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return snapshot;
    }
    snapshot.exists = true;
    // Seconds and nanoseconds join in one integer: 1577836800 s and 5 ns give 1577836800000000005,
    // which fits in 64 bits.
    snapshot.mtime_ns = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        snapshot.bytes = file.readAll();
    }
    return snapshot;
}

bool FileSnapshot::age(const QString &path)
{
    // 2020-01-01 00:00:00 UTC, for access and modification.
    const struct timespec past[2] = {{1577836800, 0}, {1577836800, 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), past, 0) == 0;
}

void PrintTo(const FileSnapshot &snapshot, std::ostream *out)
{
    if (!snapshot.exists) {
        *out << "(no file)";
        return;
    }
    *out << snapshot.bytes.size() << " bytes, sha1 "
         << QCryptographicHash::hash(snapshot.bytes, QCryptographicHash::Sha1).toHex().constData() << ", mtime "
         << snapshot.mtime_ns << " ns";
}
