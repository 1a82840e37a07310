/*
 * Checks sql::query_value on literal SELECTs in an in-memory database, so no table is needed: the
 * result carries the type of the SQLite value, and a query without rows gives an invalid QVariant.
 */
#include "store/sql.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SqlQueryValueTest, ReadsTheFirstColumnOfTheFirstRowWithItsType)
{
    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE);
    struct Case
    {
        const char *sql_text;
        QVariant expected;
    };
    // The blob's expected bytes are given with their length, 2, because they start with a zero
    // byte where a plain C string would end.
    const std::vector<Case> cases = {
        // The first column by position, whatever the names sort like.
        {"SELECT 'first' AS zeta, 'second' AS alpha", QVariant(QStringLiteral("first"))},
        {"SELECT 7 AS b, 1 AS a UNION ALL SELECT 8, 2", QVariant(qlonglong(7))},
        {"SELECT 2.5 AS only", QVariant(2.5)},
        {"SELECT x'00ff' AS z, 1 AS a", QVariant(QByteArray("\x00\xff", 2))},
        {"SELECT NULL AS z, 1 AS a", QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql_text);
        const QVariant value = sql::query_value(db, QString::fromUtf8(c.sql_text));
        // The type is compared on its own because QVariant equality converts between numbers: an
        // int 7 equals a qlonglong 7.
        EXPECT_EQ(value.userType(), c.expected.userType());
        EXPECT_EQ(value, c.expected);
    }

    // A stored empty text stays text, not null.
    const QVariant empty = sql::query_value(db, QStringLiteral("SELECT '' AS z, 'x' AS a"));
    EXPECT_FALSE(empty.isNull());
    EXPECT_EQ(empty.toString(), QString());
    // No row: null.
    EXPECT_FALSE(sql::query_value(db, QStringLiteral("SELECT 1 AS a WHERE 0")).isValid());
}

} // namespace
