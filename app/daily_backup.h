#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CopyJob;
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
    // Returns once a running copy has ended, its result shown.
    void wait();

private:
    QObject *window_;
    QStatusBar *status_bar_;
    QPointer<CopyJob> job_;
};
