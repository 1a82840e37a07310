#include "tools/core/database_restore.h"

#include "store/schema_check.h"
#include "tools/core/content_check.h"
#include "tools/core/file_digest.h"
#include "tools/core/held_file.h"
#include "tools/core/integrity_check.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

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
        // Read through SQLite's own handle: a descriptor of ours, once
        // closed, would drop the read transaction's lock.
        const bool unchanged =
            FileDigest::still_matches(source, HeldFile(*db), [&progress] { return !progress || progress(-1); });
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

// The header's place of the change counter, and of the number of the change
// its size is valid for.
constexpr int change_counter_offset = 24;
constexpr int valid_for_offset = 92;
constexpr int header_size = 100;

quint32 big_endian_at(const char *bytes, int offset)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes + offset);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void put_big_endian(char *bytes, int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
    }
}

// A file whose first page says the rollback journal (its format bytes 1 and
// 1): the file alone is its content.
bool in_rollback_mode(const char *header)
{
    return header[18] == 1 && header[19] == 1;
}

void refuse_changed(const QByteArray &expected_start, const char *header)
{
    if (!expected_start.isEmpty() && QByteArray(header, header_size) != expected_start.left(header_size)) {
        throw DatabaseRestore::TargetChanged();
    }
}

} // namespace

DatabaseRestore::TargetChanged::TargetChanged()
    : std::runtime_error("данные программы изменились после сохранения их копии, данные не изменены")
{}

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
                                Journal journal, const QByteArray &expected_start) const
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
    if (journal == Journal::off && copy_bytes_into(to, wait, progress, expected_start)) {
        return;
    }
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
    if (!expected_start.isEmpty() && live_mode != "wal") {
        try {
            to.exec("BEGIN");
            to.execAndGet("SELECT COUNT(*) FROM sqlite_master");
        } catch (const SQLite::Exception &) {
            stop_if_asked();
            throw;
        }
        char header[header_size] = {};
        HeldFile(to).read(header, header_size, 0);
        to.exec("COMMIT");
        refuse_changed(expected_start, header);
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

bool DatabaseRestore::copy_bytes_into(SQLite::Database &to, const BackupWriter::BusyWait &wait,
                                      const BackupWriter::Progress &progress, const QByteArray &expected_start) const
{
    // The backup's file alone is its content when it keeps the rollback
    // journal (its read transaction keeps a journal from being hot); in WAL
    // mode its log would count too, and the online backup copies that.
    if (db_->execAndGet("PRAGMA journal_mode").getString() == "wal") {
        return false;
    }
    try {
        if (to.execAndGet("PRAGMA journal_mode").getString() == "wal") {
            return false;
        }
        // Every other connection is kept off the file until the copy is
        // whole (a hot journal is rolled back first); nothing is written
        // through this connection, so its commit writes nothing either.
        to.exec("BEGIN EXCLUSIVE");
    } catch (const SQLite::Exception &error) {
        if (wait.stopped()) {
            throw BackupWriter::Stopped();
        }
        const int code = error.getErrorCode() & 0xff;
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
            fail(QStringLiteral("файл базы данных занят другой программой, данные не изменены (%1)")
                     .arg(QString::fromUtf8(sqlite3_errstr(code))));
        }
        throw;
    }
    HeldFile from(*db_);
    HeldFile into(to);
    char live_header[header_size] = {};
    into.read(live_header, header_size, 0);
    if (!in_rollback_mode(live_header)) {
        to.exec("ROLLBACK");
        return false;
    }
    refuse_changed(expected_start, live_header);

    const auto tell = [&progress](int percent) {
        if (progress && !progress(percent)) {
            throw BackupWriter::Stopped();
        }
    };
    tell(0);
    const long long total = from.size();
    // A few megabytes a step: a stop is heard within a few milliseconds.
    constexpr int bytes_per_step = 4 << 20;
    const int first_part = static_cast<int>(std::min<long long>(bytes_per_step, total));
    std::vector<char> first(static_cast<std::size_t>(std::max(first_part, header_size)));
    from.read(first.data(), first_part, 0);
    if (first_part < header_size || !in_rollback_mode(first.data())) {
        to.exec("ROLLBACK");
        return false;
    }
    // The program's other connections keep pages of the old content in their
    // caches until the file's change counter says it changed: it goes on
    // from the live file's. The size the header records stays valid where
    // it was.
    const quint32 counter = big_endian_at(live_header, change_counter_offset) + 1;
    const bool size_valid =
        big_endian_at(first.data(), change_counter_offset) == big_endian_at(first.data(), valid_for_offset);
    put_big_endian(first.data(), change_counter_offset, counter);
    if (size_valid) {
        put_big_endian(first.data(), valid_for_offset, counter);
    }
    // The first page goes last: until then the live file keeps its own
    // header, the size it records, so a copy stopped half-way leaves a file
    // SQLite still opens, and the safety copy is put back through it.
    std::vector<char> buffer(bytes_per_step);
    for (long long done = first_part; done < total;) {
        const int part = static_cast<int>(std::min<long long>(bytes_per_step, total - done));
        from.read(buffer.data(), part, done);
        into.write(buffer.data(), part, done);
        done += part;
        tell(static_cast<int>((done - first_part) * 100 / total));
    }
    into.truncate(total);
    into.write(first.data(), first_part, 0);
    into.sync();
    to.exec("COMMIT");
    return true;
}

void DatabaseRestore::restore(const QString &source, const QString &target, int busy_timeout_ms)
{
    if (same_file(source, target)) {
        fail(same_file_reason());
    }
    DatabaseRestore(source).copy_into(target, busy_timeout_ms);
}
