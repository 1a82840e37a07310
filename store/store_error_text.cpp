/*
 * Turns a caught error into the text a user sees. for_user() tries the server's kinds first, then
 * SQLite's result code, then the error's own message; for_vehicle_write() picks out a uniqueness
 * failure before falling back to it.
 */
#include "store/store_error_text.h"

#include "store/store_error.h"

#include <SQLiteCpp/Exception.h>

#include <sqlite3.h>

QString StoreErrorText::for_code(int result_code)
{
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY.
    switch (result_code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("база данных занята другой программой");
    case SQLITE_FULL:
        return QStringLiteral("недостаточно места на диске");
    case SQLITE_READONLY:
        return QStringLiteral("нет прав на запись в файл");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("файл поврежден");
    default:
        return {};
    }
}

QString StoreErrorText::for_user(const std::exception &error)
{
    // A StoreError is an SQLite::Exception too, so it is tested first; one of kind statement falls
    // through to its result code.
    if (const auto *server_error = dynamic_cast<const StoreError *>(&error)) {
        if (server_error->kind() != StoreError::Kind::statement) {
            return QString::fromUtf8(server_error->what());
        }
    }
    if (const auto *sqlite_error = dynamic_cast<const SQLite::Exception *>(&error)) {
        const QString text = for_code(sqlite_error->getErrorCode());
        if (!text.isNull()) {
            return text;
        }
    }
    return QString::fromUtf8(error.what());
}

QString StoreErrorText::for_vehicle_write(const std::exception &error)
{
    const auto *sqlite_error = dynamic_cast<const SQLite::Exception *>(&error);
    // A server's error carries its extended code as its code.
    const int extended = dynamic_cast<const StoreError *>(&error) != nullptr
                             ? (sqlite_error ? sqlite_error->getErrorCode() : 0)
                             : (sqlite_error ? sqlite_error->getExtendedErrorCode() : 0);
    // The primary code would not do: it is 19 for a broken foreign key or NOT NULL as well.
    if (extended == SQLITE_CONSTRAINT_UNIQUE) {
        return plate_taken();
    }
    return for_user(error);
}

QString StoreErrorText::plate_taken()
{
    return QStringLiteral("ТС с таким госномером уже есть");
}
