#pragma once

#include "store/server_address.h"
#include "tools/core/backup_writer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class CopyJob;
class DailyDumpClaim;
class DatabaseManager;
class QStatusBar;

// The day's automatic copy of the database, made at start off the window's
// thread: its progress and its failure are shown in the status bar, never
// stop the program. The copy job is a child of `window`, which stops it when
// it closes.
class DailyBackup : public QObject
{
    Q_OBJECT

public:
    DailyBackup(QObject *window, QStatusBar *status_bar);

    // Starts today's copy into `folder` unless one was made or is running;
    // first, on the same thread, the half-written files a killed or stopped
    // copy left in `folder` go (BackupCatalog::remove_leftovers).
    void start(const QString &database_path, const QString &folder);
    // The same for a database on a server: today's dump by pg_dump
    // ("trelvix_auto_…dump") unless one is in `folder`.
    // The office makes one dump a day: only the workstation that claims the
    // day on the server makes it (DailyDumpClaim), the others none. The
    // older dumps then go as the file's copies do (AutoBackup::remove_old_copies).
    void start_dump(const DatabaseManager &db, const ServerAddress &server, const QString &folder);
    // The day's copy of the data `db` has open: its file's, or its server's dump.
    void start(const DatabaseManager &db, const QString &folder);
    // Returns once a running copy has ended, its result shown.
    void wait();

private:
    // `shown`: the copy's progress and end in the status bar (not for a
    // clean-up alone).
    void run(const std::function<void(const BackupWriter::Progress &)> &copy, bool shown);

    QObject *window_;
    QStatusBar *status_bar_;
    QPointer<CopyJob> job_;
    // Held while this workstation makes the day's dump.
    std::shared_ptr<DailyDumpClaim> claim_;
};
