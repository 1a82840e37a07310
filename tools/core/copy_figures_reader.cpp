/*
 * Reads the copies one after another in a single pool task and hands out the results under a
 * mutex. The task and the object share ownership of the state, so either may go first.
 */
#include "tools/core/copy_figures_reader.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <mutex>

struct CopyFiguresReader::Shared
{
    std::mutex mutex;
    std::condition_variable done;
    QVector<std::optional<CopyContents>> figures;
    int left = 0;
};

CopyFiguresReader::CopyFiguresReader(const QStringList &paths, int time_limit_ms) : shared_(std::make_shared<Shared>())
{
    shared_->figures.resize(paths.size());
    shared_->left = static_cast<int>(paths.size());
    // With no paths `left` is already 0, so wait() returns true at once without a task.
    if (paths.isEmpty()) {
        return;
    }
    std::shared_ptr<Shared> shared = shared_;
    QThreadPool::globalInstance()->start([shared, paths, time_limit_ms] {
        for (int i = 0; i < paths.size(); ++i) {
            // Read before the lock is taken, so a slow copy does not block figures() or
            // finished().
            const CopyContents contents = CopyContents::read(paths.at(i), time_limit_ms);
            const std::lock_guard<std::mutex> lock(shared->mutex);
            shared->figures[i] = contents;
            --shared->left;
        }
        shared->done.notify_all();
    });
}

CopyFiguresReader::~CopyFiguresReader() = default;

bool CopyFiguresReader::wait(int timeout_ms) const
{
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->done.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return shared_->left == 0; });
}

bool CopyFiguresReader::finished() const
{
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->left == 0;
}

std::optional<CopyContents> CopyFiguresReader::figures(int index) const
{
    const std::lock_guard<std::mutex> lock(shared_->mutex);
    // Empty for a copy not read yet and also for an index out of range.
    return shared_->figures.value(index);
}
