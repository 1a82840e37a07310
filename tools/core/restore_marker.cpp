#include "tools/core/restore_marker.h"

#include "tools/core/database_restore.h"

#include <SQLiteCpp/Backup.h>
#include <SQLiteCpp/Database.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

// The folder's entry of a new or removed file reaches the disk.
void sync_folder(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void write_marker(const QString &marker, const QString &safety_copy)
{
    QSaveFile file(marker);
    if (!file.open(QIODevice::WriteOnly) || file.write(QFileInfo(safety_copy).absoluteFilePath().toUtf8()) < 0 ||
        !file.commit()) {
        fail(QStringLiteral("не удалось записать файл %1: %2")
                 .arg(QDir::toNativeSeparators(marker), file.errorString()));
    }
    sync_folder(marker);
}

void remove_marker(const QString &marker)
{
    QFile::remove(marker);
    sync_folder(marker);
}

// The safety copy's pages back into the live file, which a connection of the
// program may hold open; with the journal, so this copy is never half-done.
void put_back(const QString &safety_copy, const QString &database_path)
{
    SQLite::Database from(safety_copy.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Database to(database_path.toStdString(), SQLite::OPEN_READWRITE, DatabaseRestore::default_busy_timeout_ms);
    SQLite::Backup backup(to, from);
    const int result = backup.executeStep(-1);
    if (result != SQLITE_DONE) {
        throw SQLite::Exception(sqlite3_errstr(result), result);
    }
}

// The first page's header of the safety copy, a file no connection holds.
QByteArray start_of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(
            QStringLiteral("не удалось прочитать файл %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return file.read(100);
}

bool in_wal_mode(const QString &database_path)
{
    SQLite::Database live(database_path.toStdString(), SQLite::OPEN_READONLY, DatabaseRestore::default_busy_timeout_ms);
    return live.execAndGet("PRAGMA journal_mode").getString() == "wal";
}

// The current data copied again over an outdated safety copy.
void renew(const QString &database_path, const QString &safety_copy, const BackupWriter::Progress &progress)
{
    BackupWriter::copy_database(database_path, safety_copy, [&progress](int) { return !progress || progress(-1); });
}

} // namespace

QString RestoreMarker::marker_path(const QString &database_path)
{
    const QFileInfo info(database_path);
    return info.absoluteDir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".restoring"));
}

void RestoreMarker::copy_with_way_back(const DatabaseRestore &checked, const QString &database_path,
                                       const QString &safety_copy, const BackupWriter::Progress &progress)
{
    const QString marker = marker_path(database_path);
    // The safety copy may have been made a while ago (beside the check of
    // the backup): the page copy checks under its lock that the live file is
    // still what was copied, and a file written since is copied again. A
    // file in WAL mode, whose commits its header does not tell, is copied
    // again at once.
    if (in_wal_mode(database_path)) {
        renew(database_path, safety_copy, progress);
    }
    constexpr int attempts = 3;
    for (int attempt = 1;; ++attempt) {
        const QByteArray expected = start_of(safety_copy);
        write_marker(marker, safety_copy);
        try {
            checked.copy_into(database_path, DatabaseRestore::default_busy_timeout_ms, progress,
                              DatabaseRestore::Journal::off, expected);
        } catch (const DatabaseRestore::TargetChanged &) {
            // Nothing was written.
            remove_marker(marker);
            if (attempt == attempts) {
                throw;
            }
            renew(database_path, safety_copy, progress);
            continue;
        } catch (...) {
            // The live file may be half-written: the data from just before goes
            // back, and the copy's own failure is what the caller hears of.
            try {
                put_back(safety_copy, database_path);
            } catch (const std::exception &error) {
                qCritical().noquote() << "restore_backup: не удалось вернуть прежние данные из"
                                      << QDir::toNativeSeparators(safety_copy) << QString::fromUtf8(error.what());
                fail(QStringLiteral("не удалось вернуть прежние данные из копии %1: %2")
                         .arg(QDir::toNativeSeparators(safety_copy), QString::fromUtf8(error.what())));
            }
            remove_marker(marker);
            throw;
        }
        break;
    }
    remove_marker(marker);
}

bool RestoreMarker::recover(const QString &database_path)
{
    const QString marker = marker_path(database_path);
    QFile file(marker);
    if (!file.exists()) {
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "restore_recovery: не удалось прочитать" << QDir::toNativeSeparators(marker)
                              << file.errorString();
        return false;
    }
    const QString safety_copy = QString::fromUtf8(file.readAll());
    file.close();
    if (!QFileInfo(safety_copy).isFile()) {
        qCritical().noquote() << "restore_recovery: копии прежних данных нет:" << QDir::toNativeSeparators(safety_copy);
        remove_marker(marker);
        return false;
    }
    try {
        // The half-written file goes whole; a journal beside it belongs to
        // neither content.
        for (const char *companion : {"-journal", "-wal", "-shm"}) {
            QFile::remove(database_path + QLatin1String(companion));
        }
        BackupWriter::copy_database(safety_copy, database_path);
    } catch (const std::exception &error) {
        qCritical().noquote() << "restore_recovery: не удалось вернуть прежние данные из"
                              << QDir::toNativeSeparators(safety_copy) << QString::fromUtf8(error.what());
        return false;
    }
    remove_marker(marker);
    qWarning().noquote() << "restore_recovery: восстановление из резервной копии было прервано; возвращены данные из"
                         << QDir::toNativeSeparators(safety_copy);
    return true;
}
