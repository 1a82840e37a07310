/*
 * Reads and changes a database file through the method table of the sqlite3_file that SQLite
 * itself opened. The constructor fetches that handle once, and the other methods call its
 * functions directly, turning a result other than SQLITE_OK into an exception through `fail`.
 */
#include "tools/core/held_file.h"

#include <SQLiteCpp/Database.h>

#include <QDir>

#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <stdexcept>

HeldFile::HeldFile(SQLite::Database &connection) : connection_(&connection)
{
    // A handle without pMethods is a file SQLite has not opened, and the calls below would go
    // through a null table.
    if (sqlite3_file_control(connection.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &file_) != SQLITE_OK ||
        !file_ || !file_->pMethods) {
        throw std::runtime_error("файл базы данных не открыт");
    }
}

void HeldFile::fail(bool reading, int result) const
{
    const QString path = QString::fromStdString(connection_->getFilename());
    const int error_number = sqlite3_system_errno(connection_->getHandle());
    // The system's error number says more than SQLite's code, so the code's own text is used only
    // when that number is 0.
    const QString reason = error_number != 0 ? QString::fromLocal8Bit(std::strerror(error_number))
                                             : QString::fromUtf8(sqlite3_errstr(result));
    throw std::runtime_error((reading ? QStringLiteral("не удалось прочитать файл %1: %2")
                                      : QStringLiteral("не удалось записать файл %1: %2"))
                                 .arg(QDir::toNativeSeparators(path), reason)
                                 .toStdString());
}

long long HeldFile::size() const
{
    sqlite3_int64 size = 0;
    const int result = file_->pMethods->xFileSize(file_, &size);
    if (result != SQLITE_OK) {
        fail(true, result);
    }
    return size;
}

void HeldFile::read(char *into, int bytes, long long offset) const
{
    // SQLite answers a read past the end with a short-read code, not SQLITE_OK, so a partly filled
    // buffer is never passed off as a full one.
    const int result = file_->pMethods->xRead(file_, into, bytes, offset);
    if (result != SQLITE_OK) {
        fail(true, result);
    }
}

void HeldFile::write(const char *from, int bytes, long long offset)
{
    // SQLite's unix files write a page's size at a time: a write of more
    // than 128 KB is cut short.
    constexpr int most_per_write = 64 << 10;
    // 150,000 bytes go as 65,536, 65,536 and 18,928. A failure in a later part leaves the earlier
    // ones written.
    for (int done = 0; done < bytes;) {
        const int part = std::min(most_per_write, bytes - done);
        const int result = file_->pMethods->xWrite(file_, from + done, part, offset + done);
        if (result != SQLITE_OK) {
            fail(false, result);
        }
        done += part;
    }
}

void HeldFile::truncate(long long size)
{
    const int result = file_->pMethods->xTruncate(file_, size);
    if (result != SQLITE_OK) {
        fail(false, result);
    }
}

void HeldFile::sync()
{
    const int result = file_->pMethods->xSync(file_, SQLITE_SYNC_FULL);
    if (result != SQLITE_OK) {
        fail(false, result);
    }
}
