/*
 * Checks how a date typed by hand is read: with dots, slashes, dashes or commas, year first, or as
 * bare digits. Texts that are incomplete, too long or name no real day give an invalid date
 * instead of a guess.
 */
#include "domain/typed_date.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *typed;
    QDate expected; // invalid: refused
};

TEST(TypedDateTest, ReadsTheDateTypedAndNothingElse)
{
    // Two-digit years depend on it: up to 30 years ahead stay in this century, so 57 is 2057 and
    // 58 is 1958. The import reader takes the nearest century instead.
    const QDate today(2027, 1, 5);
    // Bare digits are split by their number: six are day, month and short year, eight have the
    // full year. Four or seven are refused.
    const Case cases[] = {
        {"20.12.2026", QDate(2026, 12, 20)},
        {"20122026", QDate(2026, 12, 20)},
        {"20.12.26", QDate(2026, 12, 20)},
        {"201226", QDate(2026, 12, 20)},
        {" 1.2.2026 ", QDate(2026, 2, 1)},
        {"20/12/2026", QDate(2026, 12, 20)},
        {"20-12-2026", QDate(2026, 12, 20)},
        {"20,12,2026", QDate(2026, 12, 20)},
        {"2026-12-20", QDate(2026, 12, 20)},
        {"31.12.2026", QDate(2026, 12, 31)},
        {"29.02.2028", QDate(2028, 2, 29)},
        {"05.03.57", QDate(2057, 3, 5)}, // 30 years ahead: still this century
        {"05.03.58", QDate(1958, 3, 5)},
        {"05.03.75", QDate(1975, 3, 5)},
        {"31.02.2026", QDate()},
        {"29.02.2027", QDate()},
        {"32.01.2026", QDate()},
        {"20.13.2026", QDate()},
        {"00.12.2026", QDate()},
        {"20.12.202", QDate()},
        {"20.12.2", QDate()},
        {"20.12", QDate()},
        {"2012", QDate()},
        {"2012202", QDate()},
        {"", QDate()},
        {"20.12.2026.01.2027", QDate()},
        {"завтра", QDate()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(typed_date::read(QString::fromUtf8(c.typed), today), c.expected) << c.typed;
    }
}

} // namespace
