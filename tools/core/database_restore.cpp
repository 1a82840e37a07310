#include "tools/core/database_restore.h"

#include "store/schema_check.h"
#include "tools/core/content_check.h"
#include "tools/core/file_digest.h"
#include "tools/core/integrity_check.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <sqlite3.h>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString reason_of(const SQLite::Exception &error)
{
    if (error.getExtendedErrorCode() == SQLITE_READONLY_ROLLBACK) {
        // Read-only, the copy cannot be rolled back to what it held.
        return QStringLiteral("рядом с файлом лежит незавершённый журнал записи (файл с окончанием «-journal»): "
                              "копия была записана не до конца, восстановление из неё невозможно");
    }
    switch (error.getErrorCode() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("файл не является базой данных");
    case SQLITE_CORRUPT:
        return QStringLiteral("файл поврежден (%1)").arg(QString::fromUtf8(error.what()));
    default:
        return QString::fromUtf8(error.what());
    }
}

// Opens `source` read-only and checks it inside a read transaction that is
// left open: the connection is returned so the copy reads the very content
// that was checked.
std::unique_ptr<SQLite::Database> open_checked(const QString &source, const BackupWriter::Progress &progress)
{
    if (!QFileInfo(source).isFile()) {
        fail(QStringLiteral("файл не найден: %1").arg(QDir::toNativeSeparators(source)));
    }
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(source.toStdString(), SQLite::OPEN_READONLY);
    } catch (const SQLite::Exception &error) {
        fail(reason_of(error));
    }
    const BackupWriter::BusyWait wait(db->getHandle(), progress, sql::busy_timeout_ms);
    try {
        // The first read takes the file's shared lock, which the read
        // transaction holds until the connection closes.
        db->exec("BEGIN");
        db->execAndGet("SELECT COUNT(*) FROM sqlite_master");
        // A copy the program checked as it wrote it, its bytes unchanged
        // since, needs no check of every page; any other file gets it.
        const bool unchanged = FileDigest::still_matches(source, [&progress] { return !progress || progress(-1); });
        if (progress && !progress(-1)) {
            throw BackupWriter::Stopped();
        }
        if (!unchanged) {
            const QString damage = IntegrityCheck::first_problem(source, *db, progress);
            if (!damage.isEmpty()) {
                fail(QStringLiteral("файл поврежден (%1)").arg(damage));
            }
        }
        QString problem = SchemaCheck::problem_of(*db);
        // The rows are read whole too, so an unchanged copy of the program's
        // own is spared them as it is the check of its pages.
        if (problem.isEmpty() && !unchanged) {
            problem = ContentCheck::problem_of(*db, progress);
        }
        if (!problem.isEmpty()) {
            fail(problem);
        }
    } catch (const SQLite::Exception &error) {
        if (wait.stopped()) {
            throw BackupWriter::Stopped();
        }
        fail(reason_of(error));
    }
    return db;
}

void set_journal_mode(SQLite::Database &db, const std::string &mode)
{
    const std::string now = db.execAndGet("PRAGMA journal_mode = " + mode).getString();
    if (now != mode) {
        fail(QStringLiteral("не удалось перевести файл базы данных в режим журнала %1")
                 .arg(QString::fromStdString(mode)));
    }
}

} // namespace

QString DatabaseRestore::same_file_reason()
{
    return QStringLiteral("выбран сам файл базы данных программы");
}

bool DatabaseRestore::same_file(const QString &a, const QString &b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

DatabaseRestore::DatabaseRestore(const QString &source, const BackupWriter::Progress &progress)
    : source_(source), db_(open_checked(source, progress))
{}

DatabaseRestore::~DatabaseRestore() = default;

void DatabaseRestore::copy_into(const QString &target, int busy_timeout_ms, const BackupWriter::Progress &progress,
                                Journal journal) const
{
    if (same_file(source_, target)) {
        fail(same_file_reason());
    }
    if (!QFileInfo(target).isFile()) {
        fail(QStringLiteral("файл базы данных не найден: %1").arg(QDir::toNativeSeparators(target)));
    }
    SQLite::Database to(target.toStdString(), SQLite::OPEN_READWRITE);
    const BackupWriter::BusyWait wait(to.getHandle(), progress, busy_timeout_ms);
    const auto stop_if_asked = [&wait] {
        if (wait.stopped()) {
            throw BackupWriter::Stopped();
        }
    };
    // The copy carries the backup's page size and journal mode with its
    // first page. The live file keeps its own mode; a file in WAL mode
    // cannot change its page size, so it leaves WAL for the copy.
    // The copy's pages wait in the cache until it is full, and each spill of
    // a full cache syncs the journal first: the default 2 MB cost a sync
    // every few hundred pages.
    to.exec("PRAGMA cache_size = -65536");
    std::string live_mode;
    try {
        live_mode = to.execAndGet("PRAGMA journal_mode").getString();
        const bool pages_differ =
            to.execAndGet("PRAGMA page_size").getInt() != db_->execAndGet("PRAGMA page_size").getInt();
        if (live_mode == "wal" && (pages_differ || journal == Journal::off)) {
            set_journal_mode(to, "delete");
        }
        if (journal == Journal::off) {
            set_journal_mode(to, "off");
        }
    } catch (const SQLite::Exception &) {
        stop_if_asked();
        throw;
    }
    {
        SQLite::Backup backup(to, *db_);
        // The target's write transaction is taken with the busy wait by the
        // first step and held over every step: the content is committed
        // whole at the last one, or rolled back when the copy ends early.
        constexpr int pages_per_step = 1024;
        const auto tell = [&progress](int percent) {
            if (progress && !progress(percent)) {
                throw BackupWriter::Stopped();
            }
        };
        tell(0);
        int result = SQLITE_OK;
        do {
            result = backup.executeStep(pages_per_step);
            stop_if_asked();
            const int total = backup.getTotalPageCount();
            tell(total > 0 ? (total - backup.getRemainingPageCount()) * 100 / total : 100);
        } while (result == SQLITE_OK);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
            fail(QStringLiteral("файл базы данных занят другой программой, данные не изменены (%1)")
                     .arg(QString::fromUtf8(sqlite3_errstr(result))));
        }
        if (result != SQLITE_DONE) {
            throw SQLite::Exception(sqlite3_errstr(result), result);
        }
    }
    if (to.execAndGet("PRAGMA journal_mode").getString() != live_mode) {
        set_journal_mode(to, live_mode);
    }
}

void DatabaseRestore::restore(const QString &source, const QString &target, int busy_timeout_ms)
{
    if (same_file(source, target)) {
        fail(same_file_reason());
    }
    DatabaseRestore(source).copy_into(target, busy_timeout_ms);
}
