/*
 * Keeps a per-thread pointer to the interrupt in force; each Watch takes that pointer when made
 * and lists its connection there, and interrupt() walks the list under the same mutex.
 */
#include "tools/core/statement_interrupt.h"

#include <algorithm>
#include <sqlite3.h>

namespace {

thread_local StatementInterrupt *installed = nullptr;

} // namespace

void StatementInterrupt::interrupt()
{
    // Set before the lock is taken, so a watch that registers after the loop has run already finds
    // interrupted() true.
    interrupted_ = true;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (sqlite3 *connection : watched_) {
        sqlite3_interrupt(connection);
    }
}

StatementInterrupt *StatementInterrupt::current()
{
    return installed;
}

StatementInterrupt::Current::Current(StatementInterrupt *interrupt) : previous_(installed)
{
    installed = interrupt;
}

StatementInterrupt::Current::~Current()
{
    installed = previous_;
}

StatementInterrupt::Watch::Watch(sqlite3 *connection) : interrupt_(installed), connection_(connection)
{
    if (interrupt_) {
        const std::lock_guard<std::mutex> lock(interrupt_->mutex_);
        interrupt_->watched_.push_back(connection_);
    }
}

StatementInterrupt::Watch::~Watch()
{
    if (interrupt_) {
        const std::lock_guard<std::mutex> lock(interrupt_->mutex_);
        auto &watched = interrupt_->watched_;
        watched.erase(std::find(watched.begin(), watched.end(), connection_));
    }
}
