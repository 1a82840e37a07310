#include "tools/core/backup_writer.h"

#include "store/busy_timeout.h"
#include "store/hidden_temp_file.h"
#include "tools/core/file_digest.h"
#include "tools/core/held_file.h"
#include "tools/core/integrity_check.h"
#include "tools/core/statement_interrupt.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString system_message(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// Pages per step of the online backup: a few megabytes, so progress is told
// and a stop is heard about a hundred times on a large file.
constexpr int pages_per_step = 1024;

// Asks `progress`, when there is one, and stops the copy if it says so.
void report(const BackupWriter::Progress &progress, int percent)
{
    if (progress && !progress(percent)) {
        throw BackupWriter::Stopped();
    }
}

int percent_of(long long done, long long total)
{
    return total > 0 ? static_cast<int>(done * 100 / total) : 100;
}

// SQLite's message, with the system's reason when a file operation failed
// ("disk I/O error" alone does not say that the disk is full).
QString sqlite_message(const char *message, SQLite::Database &to, SQLite::Database &from)
{
    QString text = QString::fromUtf8(message);
    for (SQLite::Database *connection : {&to, &from}) {
        const int error_number = sqlite3_system_errno(connection->getHandle());
        if (error_number != 0) {
            return text + QStringLiteral(": ") + system_message(error_number);
        }
    }
    return text;
}

// Closes a file descriptor when it goes.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Bytes per step of the byte copy: a stop (a quit during the daily copy) is
// heard within a millisecond or two; the copy itself goes as fast as with
// steps eight times as long.
constexpr long long bytes_per_step = 1LL << 20;

// The file's bytes into `temp`, every write checked and the copy flushed to
// the disk; the system's reason names a failure ("File too large", "No space
// left on device"). The source is read through a connection of SQLite's own
// (HeldFile): a descriptor of ours would, once closed, drop the lock of the
// read transaction the copy is made under, and every other lock this process
// holds on the database. Each step's bytes start on their way to the disk at
// once, so the final fsync has little left to wait for.
void copy_bytes(const QString &source, const QString &temp, const BackupWriter::Progress &progress)
{
    SQLite::Database reader(source.toStdString(), SQLite::OPEN_READONLY);
    const HeldFile in(reader);
    // The temporary file is new and empty. No O_TRUNC: on ext4 a truncated
    // file is flushed when it is closed, which made a stopped copy (a quit
    // during the daily copy) wait for its abandoned bytes to reach the disk.
    const FileDescriptor out(::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CLOEXEC));
    const auto write_failed = [&temp] {
        fail(QStringLiteral("не удалось записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(temp), system_message(errno)));
    };
    if (out.get() < 0) {
        write_failed();
    }
    const long long total = in.size();
    report(progress, 0);
    std::vector<char> buffer(static_cast<std::size_t>(bytes_per_step));
    for (long long done = 0; done < total;) {
        const int got = static_cast<int>(std::min<long long>(bytes_per_step, total - done));
        in.read(buffer.data(), got, done);
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out.get(), buffer.data() + written, static_cast<size_t>(got - written));
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                write_failed();
            }
            written += put;
        }
        // Only starts the write-back; where the system has no such call the
        // final fsync does all of it.
        ::sync_file_range(out.get(), done, got, SYNC_FILE_RANGE_WRITE);
        done += got;
        report(progress, percent_of(done, total));
    }
    if (::fsync(out.get()) != 0) {
        write_failed();
    }
}

// The problem `check` finds in `from`, on a thread of its own while `copy`
// runs on this one, and beside them the digest of the bytes at `source`
// (into `digest`); a failed copy interrupts the check.
QString copy_beside_check(SQLite::Database &from, const QString &source, const BackupWriter::Check &check,
                          const std::function<void()> &copy, QByteArray *digest)
{
    if (!check) {
        copy();
        return {};
    }
    QString problem;
    StatementInterrupt *interrupt = StatementInterrupt::current();
    std::thread checker([&] {
        const StatementInterrupt::Current installed(interrupt);
        try {
            problem = check(from);
        } catch (const std::exception &error) {
            problem = QString::fromUtf8(error.what());
        }
    });
    std::atomic<bool> abandoned{false};
    std::thread hasher([&] {
        try {
            // Through SQLite's own handle, as the copy reads.
            SQLite::Database reader(source.toStdString(), SQLite::OPEN_READONLY);
            // A stop that comes once the bytes are copied ends it too.
            *digest = FileDigest::of(HeldFile(reader), [&abandoned, interrupt] {
                return !abandoned.load() && !(interrupt && interrupt->interrupted());
            });
        } catch (const std::exception &) {
            // No digest: a restore of the copy then checks every page.
            digest->clear();
        }
    });
    try {
        copy();
    } catch (...) {
        // A stop or a failed copy: neither the check nor the digest is waited for.
        abandoned = true;
        sqlite3_interrupt(from.getHandle());
        checker.join();
        hasher.join();
        throw;
    }
    checker.join();
    hasher.join();
    return problem;
}

// A problem the check found: the copy is not kept, or kept without a digest.
// Whether the copy was found sound.
bool judge_checked(const QString &problem, const BackupWriter::Progress &progress, BackupWriter::OnProblem on_problem)
{
    if (problem.isEmpty()) {
        return true;
    }
    report(progress, -1);
    if (on_problem == BackupWriter::OnProblem::refuse_copy) {
        fail(problem);
    }
    qWarning().noquote() << "backup: копия сохранена без отметки проверки:" << problem;
    return false;
}

// What a checked copy carries: the digest of its bytes where it was taken
// beside the copy; none for a copy whose check found a problem.
struct Checked
{
    QByteArray digest;
    bool sound = true;
};

Checked copy_pages(const QString &source, const QString &temp, const BackupWriter::Progress &progress,
                   const BackupWriter::Check &check, BackupWriter::OnProblem on_problem)
{
    // Read-write without create: a missing file fails instead of becoming
    // an empty database, and a hot journal can be rolled back.
    SQLite::Database from(source.toStdString(), SQLite::OPEN_READWRITE);
    const BackupWriter::BusyWait wait(from.getHandle(), progress, sql::busy_timeout_ms);
    // The read transaction the whole copy is made under; it waits for a busy
    // file until the timeout or a stop.
    std::string journal_mode;
    try {
        journal_mode = from.execAndGet("PRAGMA journal_mode").getString();
        from.exec("BEGIN");
        from.execAndGet("SELECT COUNT(*) FROM sqlite_master");
    } catch (const SQLite::Exception &) {
        if (wait.stopped()) {
            throw BackupWriter::Stopped();
        }
        throw;
    }
    if (journal_mode != "wal") {
        // With the rollback journal the file alone is the database: a
        // read transaction rolls back a crashed writer's hot journal and
        // keeps every writer from changing the file until the copy is
        // done, so a plain copy of its bytes is one consistent snapshot,
        // and several times faster than copying page by page.
        QByteArray digest;
        const QString problem = copy_beside_check(
            from, source, check, [&] { copy_bytes(source, temp, progress); }, &digest);
        // A stop that came once the bytes were copied ended the check or the
        // digest early.
        report(progress, -1);
        const bool sound = judge_checked(problem, progress, on_problem);
        from.exec("COMMIT");
        return {digest, sound};
    }
    // In WAL mode the committed pages may still be in the log beside the
    // file: SQLite's online backup copies the database as readers see it.
    // The read transaction held over every step makes them one snapshot.
    SQLite::Database to(temp.toStdString(), SQLite::OPEN_READWRITE, sql::busy_timeout_ms);
    int result = SQLITE_OK;
    try {
        SQLite::Backup backup(to, from);
        report(progress, 0);
        do {
            result = backup.executeStep(pages_per_step);
            const int total = backup.getTotalPageCount();
            report(progress, percent_of(total - backup.getRemainingPageCount(), total));
        } while (result == SQLITE_OK);
    } catch (const SQLite::Exception &error) {
        throw SQLite::Exception(sqlite_message(error.what(), to, from).toStdString(), error.getErrorCode());
    }
    if (result != SQLITE_DONE) {
        throw SQLite::Exception(sqlite_message(sqlite3_errstr(result), to, from).toStdString(), result);
    }
    const bool sound = !check || judge_checked(check(from), progress, on_problem);
    from.exec("COMMIT");
    return {QByteArray(), sound};
}

void copy_file_attributes(const QString &source, const QString &temp)
{
    struct stat attributes
    {
    };
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(temp);
    if (::stat(from.constData(), &attributes) != 0) {
        fail(QStringLiteral("не удалось прочитать атрибуты файла %1: %2")
                 .arg(QDir::toNativeSeparators(source), system_message(errno)));
    }
    const timespec source_times[2] = {attributes.st_atim, attributes.st_mtim};
    if (::utimensat(AT_FDCWD, to.constData(), source_times, 0) != 0 ||
        ::chmod(to.constData(), attributes.st_mode & 07777) != 0) {
        fail(QStringLiteral("не удалось перенести атрибуты файла %1: %2")
                 .arg(QDir::toNativeSeparators(temp), system_message(errno)));
    }
}

} // namespace

QString BackupWriter::quick_check(SQLite::Database &source)
{
    try {
        StatementInterrupt *interrupt = StatementInterrupt::current();
        const auto go_on = [interrupt](int) {
            return !interrupt || !interrupt->interrupted();
        };
        return IntegrityCheck::first_problem(QString::fromStdString(source.getFilename()), source, go_on,
                                             IntegrityCheck::Depth::quick);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
}

BackupWriter::BusyWait::BusyWait(sqlite3 *connection, const Progress &progress, int timeout_ms)
    : connection_(connection), progress_(progress), timeout_ms_(timeout_ms)
{
    sqlite3_busy_handler(connection_, &BusyWait::on_busy, this);
}

BackupWriter::BusyWait::~BusyWait()
{
    sqlite3_busy_handler(connection_, nullptr, nullptr);
}

int BackupWriter::BusyWait::on_busy(void *self, int count)
{
    constexpr int pause_ms = 10;
    auto *wait = static_cast<BusyWait *>(self);
    if (wait->progress_ && !wait->progress_(-1)) {
        wait->stopped_ = true;
        return 0;
    }
    if (count * pause_ms >= wait->timeout_ms_) {
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    return 1;
}

void BackupWriter::copy_database(const QString &source, const QString &target, const Progress &progress,
                                 const Check &check, OnStop on_stop, OnProblem on_problem)
{
    if (!QFileInfo(source).isFile()) {
        fail(QStringLiteral("файл базы данных не найден: %1").arg(QDir::toNativeSeparators(source)));
    }
    HiddenTempFile temp(target);
    Checked checked;
    try {
        checked = copy_pages(source, temp.path(), progress, check, on_problem);
    } catch (const Stopped &) {
        if (on_stop == OnStop::leave_for_next_start) {
            temp.keep();
        }
        throw;
    }
    // A checked copy carries the digest of its bytes: a restore of it need
    // not check every page again.
    if (check && checked.sound) {
        try {
            QByteArray &digest = checked.digest;
            if (digest.isEmpty()) {
                digest = FileDigest::of(temp.path());
            }
            FileDigest::record(temp.path(), digest);
        } catch (const std::exception &) {
            // Unrecorded: the copy is restored after the full check.
        }
    }
    copy_file_attributes(source, temp.path());
    if (::rename(QFile::encodeName(temp.path()).constData(), QFile::encodeName(target).constData()) != 0) {
        fail(QStringLiteral("не удалось записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(target), system_message(errno)));
    }
    temp.keep();
}
