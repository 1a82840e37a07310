/*
 * Builds the store's errors; the two refusals pair a kind with its Russian text.
 */
#include "store/store_error.h"

#include <sqlite3.h>

StoreError::StoreError(Kind kind, const QString &message, int result_code)
    : SQLite::Exception(message.toStdString(), result_code), kind_(kind)
{}

StoreError StoreError::record_changed_error()
{
    // The generic code has no text in StoreErrorText::for_code, so it is the kind that tells this
    // refusal from other errors.
    return {Kind::record_changed, record_changed_text(), SQLITE_ERROR};
}

StoreError StoreError::record_deleted_error()
{
    return {Kind::record_deleted, record_deleted_text(), SQLITE_ERROR};
}

QString StoreError::record_changed_text()
{
    return QStringLiteral("Запись изменена другим пользователем");
}

QString StoreError::record_deleted_text()
{
    return QStringLiteral("Запись удалена другим пользователем");
}
