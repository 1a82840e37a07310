#include "store/copy_contents.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <chrono>
#include <exception>
#include <sqlite3.h>

namespace {

using Moment = std::chrono::steady_clock::time_point;

// Asked every thousand steps: a statement past the deadline is given up.
int past_deadline(void *deadline)
{
    return std::chrono::steady_clock::now() > *static_cast<const Moment *>(deadline) ? 1 : 0;
}

bool is_table(SQLite::Database &db, const char *name)
{
    SQLite::Statement query(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bind(1, name);
    return query.executeStep() && query.getColumn(0).getInt() == 1;
}

// Only a table is counted: a view of the same name may be made to run
// without end.
std::optional<qint64> count_rows(SQLite::Database &db, const char *table, const char *query)
{
    try {
        if (!is_table(db, table)) {
            return std::nullopt;
        }
        return db.execAndGet(query).getInt64();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

CopyContents CopyContents::read(const QString &path, int time_limit_ms)
{
    CopyContents contents;
    try {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READONLY);
        Moment deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(time_limit_ms);
        sqlite3_progress_handler(db.getHandle(), 1000, past_deadline, &deadline);
        contents.active_vehicles = count_rows(db, "vehicles", "SELECT COUNT(*) FROM vehicles WHERE is_active = 1");
        contents.incomes = count_rows(db, "incomes", "SELECT COUNT(*) FROM incomes");
        sqlite3_progress_handler(db.getHandle(), 0, nullptr, nullptr);
    } catch (const std::exception &) {
        // Not a database at all: nothing to count.
    }
    return contents;
}
