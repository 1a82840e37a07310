#pragma once

#include "tools/core/backup_writer.h"
#include "tools/core/statement_interrupt.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class QThread;

// One long copy of a database file on a thread of its own, so the window
// goes on while it runs. The work opens its own connections; progress and
// the end come back to the owner's thread as signals. A job that is a child
// of the main window is stopped and waited for when the window closes.
class CopyJob : public QObject
{
    Q_OBJECT

public:
    // What runs on the worker thread; it throws std::runtime_error on failure
    // and BackupWriter::Stopped once `progress` said to stop.
    using Work = std::function<void(const BackupWriter::Progress &progress)>;

    CopyJob(Work work, QObject *parent);
    // Stops the work and waits for it.
    ~CopyJob() override;

    CopyJob(const CopyJob &) = delete;
    CopyJob &operator=(const CopyJob &) = delete;

    void start();
    // Asks the work to stop at its next step; returns at once.
    void stop();
    // Asks the work to stop and waits until the thread has ended.
    void stop_and_wait();
    // Returns once the work has ended (finished, failed or stopped).
    void wait();
    bool running() const;

    // After finished(): the reason of a failure in a box's words; empty when
    // it succeeded or was stopped. failure_detail() is the error's own
    // message, for the log.
    const std::optional<QString> &failure() const { return failure_; }
    const QString &failure_detail() const { return failure_detail_; }
    bool was_stopped() const { return stopped_; }
    // Whether a stop was asked for, also one that came too late to stop the
    // work.
    bool stop_requested() const { return stop_requested_.load(); }

    // Runs the job, then this thread's events until it ends: the caller waits
    // with the window responsive.
    void run_to_end();

Q_SIGNALS:
    // The share done, 0 to 100; told once per new figure.
    void progress(int percent);
    void finished();

private:
    void run_work();

    Work work_;
    QThread *thread_ = nullptr;
    std::atomic<bool> stop_requested_{false};
    // Reaches the statement the work runs under a StatementInterrupt::Watch.
    StatementInterrupt interrupt_;
    std::atomic<int> last_percent_{-1};
    std::optional<QString> failure_;
    QString failure_detail_;
    bool stopped_ = false;
    bool done_ = false;
};
