/*
 * Runs the work once on its own thread and sorts its end into success, stop or failure. The
 * outcome fields are plain members written by the worker, so they are to be read only after the
 * thread has ended.
 */
#include "tools/core/copy_job.h"

#include "store/store_error_text.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <utility>

CopyJob::CopyJob(Work work, QObject *parent) : QObject(parent), work_(std::move(work)) {}

CopyJob::~CopyJob()
{
    stop_and_wait();
}

void CopyJob::start()
{
    if (thread_) {
        return;
    }
    thread_ = QThread::create([this] { run_work(); });
    // Deleted with the job, which has waited for it by then.
    thread_->setParent(this);
    thread_->setObjectName(QStringLiteral("copy_job"));
    // Emitted on the worker thread, received on this one.
    connect(thread_, &QThread::finished, this, [this] {
        done_ = true;
        Q_EMIT finished();
    });
    thread_->start();
}

void CopyJob::run_work()
{
    const BackupWriter::Progress progress = [this](int percent) {
        // The -1 of a busy wait is not passed on, nor is a repeated figure.
        if (percent >= 0 && last_percent_.exchange(percent) != percent) {
            Q_EMIT this->progress(percent);
        }
        return !stop_requested_.load();
    };
    const StatementInterrupt::Current interrupt(&interrupt_);
    try {
        work_(progress);
    } catch (const BackupWriter::Stopped &) {
        stopped_ = true;
    } catch (const std::exception &error) {
        // An interrupted statement may fail with an ordinary error, so any error after a stop
        // request counts as a stop.
        if (stop_requested_.load()) {
            stopped_ = true;
        } else {
            failure_ = StoreErrorText::for_user(error);
            failure_detail_ = QString::fromUtf8(error.what());
        }
    }
}

void CopyJob::stop()
{
    // Set before the interrupt, so run_work() already sees the request when the statement fails.
    stop_requested_ = true;
    interrupt_.interrupt();
}

void CopyJob::stop_and_wait()
{
    stop();
    wait();
}

void CopyJob::wait()
{
    if (thread_) {
        thread_->wait();
    }
}

bool CopyJob::running() const
{
    return thread_ && !thread_->isFinished();
}

void CopyJob::run_to_end()
{
    QEventLoop loop;
    connect(this, &CopyJob::finished, &loop, &QEventLoop::quit);
    start();
    // A job that ended earlier will not emit finished() again, and the loop would have nothing to
    // end it.
    if (!done_) {
        loop.exec();
    }
    // The loop also ends when the program quits; the work is over only here.
    wait();
}
