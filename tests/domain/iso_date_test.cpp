/*
 * Runs parse_iso_date and Qt's own "yyyy-MM-dd" parsing over one table and expects the same result
 * from both, down to the odd texts that Qt accepts. Unlike the import reader, neither limits the
 * year to 1900–2100: year 1 and year 9999 are read, but there is no year 0.
 */
#include "domain/iso_date.h"

#include <gtest/gtest.h>

namespace {

TEST(IsoDateTest, AcceptsAndRefusesWhatTheQtFormatDoes)
{
    struct Case
    {
        const char *text;
        QDate date; // invalid: refused
    };
    // A '+' takes the place of a digit and doesn't widen the field: "+024" is year 24, while
    // "+2024" is one character too long.
    const Case cases[] = {
        {"2024-01-05", QDate(2024, 1, 5)},
        {"2024-02-29", QDate(2024, 2, 29)},
        {"2000-02-29", QDate(2000, 2, 29)},
        {"0001-01-01", QDate(1, 1, 1)},
        {"0024-01-05", QDate(24, 1, 5)},
        {"9999-12-31", QDate(9999, 12, 31)},
        // A '+' in a field's first place is a digit's sign.
        {"+024-01-05", QDate(24, 1, 5)},
        {"2024-+1-+5", QDate(2024, 1, 5)},
        {"2024-+9-30", QDate(2024, 9, 30)},
        {"2023-02-29", {}},
        {"1900-02-29", {}},
        {"2024-04-31", {}},
        {"2024-13-01", {}},
        {"2024-00-10", {}},
        {"2024-01-00", {}},
        {"2024-01-32", {}},
        {"0000-01-01", {}},
        {"-024-01-05", {}},
        {"+2024-01-05", {}},
        {"2024-01-+31", {}},
        {"2024-1+-05", {}},
        {"++24-01-05", {}},
        {"2024--1-05", {}},
        {"2024-1-05", {}},
        {"2024-01-5", {}},
        {"24-01-05", {}},
        {"02024-01-05", {}},
        {"2024-001-05", {}},
        {" 2024-01-05", {}},
        {"2024-01-05 ", {}},
        {"2024-01-05\n", {}},
        {"2024- 1-05", {}},
        {"2024-01-05T10:00", {}},
        {"2024/01/05", {}},
        {"2024.01.05", {}},
        {"abcd-01-01", {}},
        {"2024-12", {}},
        {"", {}},
        {"２０２４-01-05", {}}, // full-width digits
        {"٢٠٢٤-01-05", {}},     // Arabic-Indic digits
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parse_iso_date(text), c.date) << c.text;
        // Holds Qt to the table as well. If this line alone fails, Qt's behaviour differs from the
        // table, not parse_iso_date.
        EXPECT_EQ(QDate::fromString(text, QStringLiteral("yyyy-MM-dd")), c.date) << c.text << " (Qt's format)";
    }
}

} // namespace
