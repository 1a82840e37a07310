/*
 * Checks the period that year_figures::of picks for a given day and the Russian heading built from
 * that period.
 */
#include "domain/year_figures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(YearFiguresTest, TheYearSoFarOnceItIsAMonthOldElseTheLastTwelveMonths)
{
    struct Case
    {
        QDate today;
        QDate start;
        QString heading;
    };
    // The choice turns on 1 February: on 2027-01-31 the period still starts on 2026-02-01, one day
    // after the same date a year earlier, so the twelve months count both ends; a day later it
    // starts on 2027-01-01.
    const std::vector<Case> cases = {
        {QDate(2027, 1, 1), QDate(2026, 1, 2),
         QStringLiteral("Итоги за последние 12 месяцев (02.01.2026 – 01.01.2027)")},
        {QDate(2027, 1, 31), QDate(2026, 2, 1),
         QStringLiteral("Итоги за последние 12 месяцев (01.02.2026 – 31.01.2027)")},
        {QDate(2027, 2, 1), QDate(2027, 1, 1), QStringLiteral("Итоги 2027 года (01.01.2027 – 01.02.2027)")},
        {QDate(2024, 2, 29), QDate(2024, 1, 1), QStringLiteral("Итоги 2024 года (01.01.2024 – 29.02.2024)")},
        {QDate(2026, 12, 31), QDate(2026, 1, 1), QStringLiteral("Итоги 2026 года (01.01.2026 – 31.12.2026)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        const year_figures::Period period = year_figures::of(c.today);
        EXPECT_EQ(period.start, c.start);
        EXPECT_EQ(period.end, c.today);
        EXPECT_EQ(year_figures::heading(period), c.heading);
    }
}

} // namespace
