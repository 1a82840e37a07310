#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The SHA-256 of a file's bytes, and the one recorded on a file the program
// wrote and checked (an extended attribute of the file, so a copy taken
// elsewhere, or a file the program never wrote, has none). A restore trusts
// a backup whose bytes still give the recorded digest without checking every
// page again.
class HeldFile;

class FileDigest
{
public:
    // The digest of the bytes at `path`, as 64 hexadecimal digits. Throws
    // std::runtime_error with the system's reason when the file cannot be read.
    // `go_on`, when given, is asked between the reads of a few megabytes:
    // false gives up, with an empty digest.
    static QByteArray of(const QString &path, const std::function<bool()> &go_on = {});
    // The same of a file SQLite holds open (under a connection's lock, which
    // a descriptor of our own would drop when closed).
    static QByteArray of(const HeldFile &file, const std::function<bool()> &go_on = {});

    // Records `digest` on the file at `path`; returns false where the file
    // system keeps no such attribute (the file then counts as foreign).
    static bool record(const QString &path, const QByteArray &digest);

    // The digest recorded on `path`, or an empty one.
    static QByteArray recorded(const QString &path);

    // Whether `path` has a recorded digest that its bytes still give; false
    // too when `go_on` gave up the reading.
    static bool still_matches(const QString &path, const std::function<bool()> &go_on = {});
    // The same, the bytes read through `file`, the handle SQLite holds on `path`.
    static bool still_matches(const QString &path, const HeldFile &file, const std::function<bool()> &go_on = {});
};
