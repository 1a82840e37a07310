/*
 * Checks the wording StoreErrorText::for_user gives an exception: listed SQLite failures become
 * Russian phrases chosen by result code, while other SQLite errors and exceptions from elsewhere
 * keep their own message.
 */
#include "store/store_error_text.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <stdexcept>

namespace {

TEST(StoreErrorTextTest, CommonSqliteFailuresReadInRussianByTheirCodeAndEverythingElseAsItStands)
{
    struct Case
    {
        int code;
        const char *message;
        const char *shown;
    };
    // Extended codes must read like their primary code, which is their low byte:
    // SQLITE_BUSY_SNAPSHOT is 517, or 2 * 256 + 5, and 5 is SQLITE_BUSY.
    // SQLITE_READONLY_DIRECTORY, 1544, comes down to 8, SQLITE_READONLY, in the same way.
    const Case cases[] = {
        {SQLITE_BUSY, "database is locked", "база данных занята другой программой"},
        {SQLITE_LOCKED, "database table is locked", "база данных занята другой программой"},
        {SQLITE_BUSY_SNAPSHOT, "database is locked", "база данных занята другой программой"},
        {SQLITE_FULL, "database or disk is full", "недостаточно места на диске"},
        {SQLITE_READONLY, "attempt to write a readonly database", "нет прав на запись в файл"},
        {SQLITE_READONLY_DIRECTORY, "attempt to write a readonly database", "нет прав на запись в файл"},
        {SQLITE_CORRUPT, "database disk image is malformed", "файл поврежден"},
        {SQLITE_NOTADB, "file is not a database", "файл поврежден"},
        // Told by the code, not the words: another code keeps SQLite's text.
        {SQLITE_CONSTRAINT, "database is locked", "database is locked"},
        {SQLITE_ERROR, "no such column: date", "no such column: date"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(StoreErrorText::for_user(SQLite::Exception(c.message, c.code)), QString::fromUtf8(c.shown));
    }
    // This exception carries no SQLite code, so its what() text, read as UTF-8, is all there is to
    // show.
    EXPECT_EQ(StoreErrorText::for_user(std::runtime_error("файл не найден")), QStringLiteral("файл не найден"));
}

} // namespace
