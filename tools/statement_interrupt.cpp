/*
 * Lets one thread stop the SQLite statement another is running. Current installs an interrupt for
 * its thread, Watch registers the connection in use with it, and interrupt() stops that
 * connection.
 */
#include "tools/statement_interrupt.h"

#include <sqlite3.h>

namespace {

thread_local StatementInterrupt *installed = nullptr;

} // namespace

void StatementInterrupt::interrupt()
{
    interrupted_ = true;
    // Held during the call, so a Watch cannot end and its connection be closed meanwhile.
    const std::lock_guard<std::mutex> lock(mutex_);
    if (running_) {
        sqlite3_interrupt(running_);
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
    // Putting the previous one back lets Current objects nest.
    installed = previous_;
}

StatementInterrupt::Watch::Watch(sqlite3 *connection) : interrupt_(installed)
{
    if (interrupt_) {
        const std::lock_guard<std::mutex> lock(interrupt_->mutex_);
        interrupt_->running_ = connection;
    }
}

StatementInterrupt::Watch::~Watch()
{
    if (interrupt_) {
        const std::lock_guard<std::mutex> lock(interrupt_->mutex_);
        interrupt_->running_ = nullptr;
    }
}
