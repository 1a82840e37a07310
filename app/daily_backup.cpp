#include "app/daily_backup.h"

#include "domain/clock.h"
#include "tools/core/auto_backup.h"
#include "tools/core/backup_catalog.h"
#include "tools/core/copy_job.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QStatusBar>

DailyBackup::DailyBackup(QObject *window, QStatusBar *status_bar)
    : QObject(window), window_(window), status_bar_(status_bar)
{}

void DailyBackup::start(const QString &database_path, const QString &folder)
{
    if (job_) {
        return;
    }
    const bool due = !AutoBackup::made_on(folder, Clock::today());
    const QString lead = QStringLiteral("Создание автоматической резервной копии…");
    if (due) {
        status_bar_->showMessage(lead);
    }
    // What a killed copy or a quit during one left half-written goes first,
    // off the window's thread: freeing a large file takes a while.
    const auto copy = [database_path, folder, due](const BackupWriter::Progress &progress) {
        // A quit stops the clean-up between its steps too.
        BackupCatalog::remove_leftovers(folder, [&progress] { return progress(-1); });
        if (due) {
            AutoBackup::run(database_path, folder, progress);
        }
    };
    auto *job = new CopyJob(copy, window_);
    job_ = job;
    if (due) {
        connect(job, &CopyJob::progress, this,
                [this, lead](int percent) { status_bar_->showMessage(lead + QStringLiteral(" %1 %").arg(percent)); });
    }
    connect(job, &CopyJob::finished, this, [this, job, due] {
        if (const auto &failure = job->failure()) {
            const QString text = AutoBackup::failure_text(*failure);
            // The status bar's words, and SQLite's own where they differ.
            const QString &original = job->failure_detail();
            qWarning().noquote() << "auto_backup"
                                 << (*failure == original ? text
                                                          : text + QStringLiteral(" (") + original + QLatin1Char(')'));
            // A failure stays until the next message replaces it.
            status_bar_->showMessage(text);
        } else if (due) {
            status_bar_->showMessage(QStringLiteral("Готово к работе"));
        }
        job->deleteLater();
    });
    job->start();
}

void DailyBackup::wait()
{
    if (!job_ || !job_->running()) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QEventLoop loop;
    connect(job_, &CopyJob::finished, &loop, &QEventLoop::quit);
    loop.exec();
}
