/*
 * Replaces the content of one SQLite database file with that of another after checking the other.
 * The constructor opens and checks the source and keeps that connection; copy_into then feeds it
 * to SQLite's online backup, so the checked source stays open for as long as the object lives. The
 * static restore does both in one call. Failures come out as std::runtime_error with a text for
 * the user.
 */
#include "tools/database_restore.h"

#include "store/schema.h"
#include "store/schema_upgrade.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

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
    // The low byte is the primary result code; extended codes carry detail above it, so 267
    // (SQLITE_CORRUPT_VTAB) & 0xff gives 11, SQLITE_CORRUPT.
    switch (error.getErrorCode() & 0xff) {
    case SQLITE_NOTADB:
        return QStringLiteral("файл не является базой данных");
    case SQLITE_CORRUPT:
        return QStringLiteral("файл поврежден (%1)").arg(QString::fromUtf8(error.what()));
    default:
        return QString::fromUtf8(error.what());
    }
}

// Opens `source` read-only and checks it; the connection is returned so the
// copy reads the very file that was checked.
std::unique_ptr<SQLite::Database> open_checked(const QString &source)
{
    if (!QFileInfo(source).isFile()) {
        fail(QStringLiteral("файл не найден: %1").arg(QDir::toNativeSeparators(source)));
    }
    try {
        auto db = std::make_unique<SQLite::Database>(source.toStdString(), SQLite::OPEN_READONLY);
        // SQLite reads the file only when a statement needs it, so a file that is no database
        // fails here rather than at opening, still inside the try.
        SQLite::Statement integrity(*db, "PRAGMA integrity_check");
        QStringList problems;
        while (integrity.executeStep()) {
            const QString line = QString::fromStdString(integrity.getColumn(0).getString());
            if (line != QLatin1String("ok")) {
                problems.append(line);
            }
        }
        if (!problems.isEmpty()) {
            // fail throws a plain std::runtime_error, the base class of SQLite::Exception, so the
            // catch below does not rewrite its message.
            fail(QStringLiteral("файл поврежден (%1)").arg(problems.first()));
        }
        // Asked before the tables, so a file of a newer schema gets its own reason; equal and
        // older versions go on.
        if (schema::file_version(*db) > schema::current_version()) {
            fail(schema::newer_version_reason());
        }
        QSet<QString> present;
        SQLite::Statement tables(*db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        while (tables.executeStep()) {
            present.insert(QString::fromStdString(tables.getColumn(0).getString()));
        }
        QStringList missing;
        for (const schema::Table &table : schema::tables()) {
            if (!present.contains(table.name)) {
                missing.append(table.name);
            }
        }
        if (!missing.isEmpty()) {
            fail(QStringLiteral("это не база данных программы: нет таблиц %1").arg(missing.join(QStringLiteral(", "))));
        }
        return db;
    } catch (const SQLite::Exception &error) {
        fail(reason_of(error));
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
    // Both must exist: canonicalFilePath is empty for a missing file, and two missing paths would
    // compare as equal. Symbolic links and ".." are resolved by it.
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

DatabaseRestore::DatabaseRestore(const QString &source) : source_(source), db_(open_checked(source)) {}

DatabaseRestore::~DatabaseRestore() = default;

void DatabaseRestore::copy_into(const QString &target, int busy_timeout_ms) const
{
    if (same_file(source_, target)) {
        fail(same_file_reason());
    }
    if (!QFileInfo(target).isFile()) {
        fail(QStringLiteral("файл базы данных не найден: %1").arg(QDir::toNativeSeparators(target)));
    }
    try {
        SQLite::Database to(target.toStdString(), SQLite::OPEN_READWRITE, busy_timeout_ms);
        // Declared after `to`, so it is finished before the target connection closes.
        SQLite::Backup backup(to, *db_);
        // All pages in one step: one write transaction on the target, taken
        // with the busy wait, committed whole or not at all.
        const int result = backup.executeStep(-1);
        if (result == SQLITE_BUSY || result == SQLITE_LOCKED) {
            fail(QStringLiteral("файл базы данных занят другой программой, данные не изменены (%1)")
                     .arg(QString::fromUtf8(sqlite3_errstr(result))));
        }
        if (result != SQLITE_DONE) {
            fail(QString::fromUtf8(sqlite3_errstr(result)));
        }
    } catch (const SQLite::Exception &error) {
        fail(QString::fromUtf8(error.what()));
    }
}

void DatabaseRestore::restore(const QString &source, const QString &target, int busy_timeout_ms)
{
    // Asked here already to spare the full integrity check of the source; copy_into asks again for
    // direct callers.
    if (same_file(source, target)) {
        fail(same_file_reason());
    }
    DatabaseRestore(source).copy_into(target, busy_timeout_ms);
}
