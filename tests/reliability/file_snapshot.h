#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// A file's content and modification time, to show that something left a
// file exactly as it was.
struct FileSnapshot
{
    bool exists = false;
    QByteArray bytes;
    qint64 mtime_ns = 0;

    static FileSnapshot of(const QString &path);
    // Moves the file's modification time into the past, so that a write
    // within the same second still shows.
    static bool age(const QString &path);

    bool operator==(const FileSnapshot &other) const
    {
        return exists == other.exists && bytes == other.bytes && mtime_ns == other.mtime_ns;
    }
    bool operator!=(const FileSnapshot &other) const { return !(*this == other); }
};

void PrintTo(const FileSnapshot &snapshot, std::ostream *out);
