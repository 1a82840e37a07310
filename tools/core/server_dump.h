#pragma once

#include "store/server_address.h"

#include <QDateTime>
#include <QString>

#include <functional>

// A backup of a server's database by PostgreSQL's own pg_dump
// (--format=custom) into the backups folder, named as the file's copies are
// but ending in ".dump". Written under a hidden name and renamed once pg_dump
// has finished: an interrupted dump leaves no file under a final name.
class ServerDump
{
public:
    // Percent done (pg_dump tells none: 0 until it ends); false stops it.
    using Progress = std::function<bool(int percent)>;

    // The path of the new dump; throws std::runtime_error (in Russian) on a
    // failure and BackupWriter::Stopped once `progress` said to stop.
    static QString create(const ServerAddress &server, const QString &folder, const QString &prefix,
                          const Progress &progress = {});
    static QString file_name(const QString &prefix, const QDateTime &moment);
};
