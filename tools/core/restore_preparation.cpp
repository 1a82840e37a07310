/*
 * Runs the backup's check on the calling thread and the safety copy on a second one, then turns
 * their two outcomes into one result. Each side stores its exception and sets a shared flag that
 * the other side's progress callback reads. The outcomes are looked at after the join, when the
 * second thread no longer touches them.
 */
#include "tools/core/restore_preparation.h"

#include "tools/core/database_backup.h"
#include "tools/core/database_restore.h"
#include "tools/core/statement_interrupt.h"

#include <QFile>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// Rethrowing is the way to learn the stored exception's type. `error` must not be null, so callers
// test it first.
bool stopped(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const BackupWriter::Stopped &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

RestorePreparation::RestorePreparation(const QString &source, const QString &database_path,
                                       const QString &backups_folder, const BackupWriter::Progress &progress)
{
    // Either side's failure stops the other.
    std::atomic<bool> abandoned{false};
    // Called from both threads, possibly at the same moment, so `progress` must allow that.
    const BackupWriter::Progress go_on = [&abandoned, &progress](int) {
        return !abandoned.load() && (!progress || progress(-1));
    };
    std::exception_ptr copy_error;
    // Taken on the calling thread and installed on the copier, so both sides work under the same
    // interrupt.
    StatementInterrupt *interrupt = StatementInterrupt::current();
    std::thread copier([&] {
        const StatementInterrupt::Current installed(interrupt);
        try {
            safety_copy_ = DatabaseBackup::create(database_path, backups_folder, go_on);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the calling thread.
            copy_error = std::current_exception();
            abandoned = true;
        }
    });
    std::exception_ptr check_error;
    // Caught here so that join() is reached: destroying a thread still joinable ends the program.
    try {
        checked_ = std::make_unique<DatabaseRestore>(source, go_on);
    } catch (...) {
        check_error = std::current_exception();
        abandoned = true;
    }
    copier.join();
    if (check_error || copy_error) {
        // The destructor does not run when a constructor throws, so the copy's file is removed
        // explicitly.
        discard();
        checked_.reset();
    }
    if (progress && !progress(-1)) {
        throw BackupWriter::Stopped();
    }
    // The check's own failure first (the backup is refused), then the
    // copy's; a side stopped only by the other's failure says nothing.
    if (check_error && !stopped(check_error)) {
        std::rethrow_exception(check_error);
    }
    if (copy_error && !stopped(copy_error)) {
        try {
            std::rethrow_exception(copy_error);
        } catch (const std::exception &error) {
            throw SafetyCopyFailed(error.what());
        }
    }
    if (check_error || copy_error) {
        throw BackupWriter::Stopped();
    }
}

// Defined here, where DatabaseRestore is a complete type, as unique_ptr needs to delete it. The
// safety copy's file stays on disk.
RestorePreparation::~RestorePreparation() = default;

void RestorePreparation::discard()
{
    if (!safety_copy_.isEmpty()) {
        QFile::remove(safety_copy_);
        // With the path cleared, a second call does nothing.
        safety_copy_.clear();
    }
}
