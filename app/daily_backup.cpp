#include "app/daily_backup.h"

#include "domain/clock.h"
#include "store/daily_dump_claim.h"
#include "store/database_manager.h"
#include "tools/core/auto_backup.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/backup_names.h"
#include "tools/core/copy_job.h"
#include "tools/core/server_dump.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QStatusBar>

DailyBackup::DailyBackup(QObject *window, QStatusBar *status_bar)
    : QObject(window), window_(window), status_bar_(status_bar)
{}

void DailyBackup::start(const QString &database_path, const QString &folder)
{
    const bool due = !AutoBackup::made_on(folder, Clock::today());
    // What a killed copy or a quit during one left half-written goes first,
    // off the window's thread: freeing a large file takes a while.
    run(
        [database_path, folder, due](const BackupWriter::Progress &progress) {
            // A quit stops the clean-up between its steps too.
            BackupCatalog::remove_leftovers(folder, [&progress] { return progress(-1); });
            if (due) {
                AutoBackup::run(database_path, folder, progress);
            }
        },
        due);
}

void DailyBackup::start(const DatabaseManager &db, const QString &folder)
{
    if (const std::optional<ServerAddress> server = db.server_address()) {
        start_dump(db, *server, folder);
        return;
    }
    start(db.db_path(), folder);
}

void DailyBackup::start_dump(const DatabaseManager &db, const ServerAddress &server, const QString &folder)
{
    if (job_ || AutoBackup::made_on(folder, Clock::today(), backup_names::dump_suffix())) {
        return;
    }
    try {
        claim_ = DailyDumpClaim::take(db, Clock::today().toString(Qt::ISODate));
    } catch (const std::exception &error) {
        qWarning().noquote() << "auto_backup" << QString::fromUtf8(error.what());
        return;
    }
    if (!claim_) {
        return; // another workstation makes, or has made, the day's dump
    }
    run(
        [server, folder](const BackupWriter::Progress &progress) {
            const QString made = ServerDump::create(server, folder, backup_names::auto_prefix(), progress);
            // Kept as the file's daily copies are.
            AutoBackup::remove_old_copies(folder, made, Clock::now());
        },
        true);
}

void DailyBackup::run(const std::function<void(const BackupWriter::Progress &)> &copy, bool shown)
{
    if (job_) {
        return;
    }
    const QString lead = QStringLiteral("Создание автоматической резервной копии…");
    if (shown) {
        status_bar_->showMessage(lead);
    }
    auto *job = new CopyJob(copy, window_);
    job_ = job;
    if (shown) {
        connect(job, &CopyJob::progress, this,
                [this, lead](int percent) { status_bar_->showMessage(lead + QStringLiteral(" %1 %").arg(percent)); });
    }
    connect(job, &CopyJob::finished, this, [this, job, shown] {
        if (claim_) {
            // Only a finished dump is the day's; a stopped or failed one is tried at the next start.
            if (!job->failure() && !job->was_stopped()) {
                try {
                    claim_->made();
                } catch (const std::exception &error) {
                    qWarning().noquote() << "auto_backup" << QString::fromUtf8(error.what());
                }
            }
            claim_.reset();
        }
        if (const auto &failure = job->failure()) {
            const QString text = AutoBackup::failure_text(*failure);
            // The status bar's words, and SQLite's own where they differ.
            const QString &original = job->failure_detail();
            qWarning().noquote() << "auto_backup"
                                 << (*failure == original ? text
                                                          : text + QStringLiteral(" (") + original + QLatin1Char(')'));
            // A failure stays until the next message replaces it.
            status_bar_->showMessage(text);
        } else if (shown) {
            status_bar_->showMessage(QStringLiteral("Готово к работе"));
        }
        job->deleteLater();
    });
    job->start();
}

void DailyBackup::wait()
{
    if (!job_ || !job_->running()) {
        // Delivers what is still queued for this thread, so a result waiting there is shown before
        // the return.
        QCoreApplication::sendPostedEvents();
        return;
    }
    QEventLoop loop;
    // Connected after the handler made in start(); slots run in the order of connection, so the
    // result is shown before the loop quits.
    connect(job_, &CopyJob::finished, &loop, &QEventLoop::quit);
    loop.exec();
}
