#include "store/store_error.h"

StoreError::StoreError(Kind kind, const QString &message, int result_code)
    : SQLite::Exception(message.toStdString(), result_code), kind_(kind)
{}
