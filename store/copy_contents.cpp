/*
 * Counts each figure separately, so a file that lacks one table can still give the other; a failed
 * count stays empty instead of becoming 0.
 */
#include "store/copy_contents.h"

#include <SQLiteCpp/Database.h>

#include <exception>

namespace {

std::optional<qint64> count_rows(SQLite::Database &db, const char *query)
{
    try {
        return db.execAndGet(query).getInt64();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

CopyContents CopyContents::read(const QString &path)
{
    CopyContents contents;
    try {
        // Without the create flag a missing file raises an error instead of being made.
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        contents.active_vehicles = count_rows(db, "SELECT COUNT(*) FROM vehicles WHERE is_active = 1");
        contents.incomes = count_rows(db, "SELECT COUNT(*) FROM incomes");
    } catch (const std::exception &) {
        // Not a database at all: nothing to count.
    }
    return contents;
}
