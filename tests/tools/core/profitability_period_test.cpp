/*
 * Checks the date arithmetic behind the profitability periods against dates worked out by hand.
 * One test turns a quick choice and a given day into a period; the other turns a chosen period
 * into the one a chart shows. Today is passed in rather than read from a clock, so the results are
 * the same on any day. Both tests compare through one helper, and both ends of a period are
 * inclusive.
 */
#include "tools/core/profitability_period.h"

#include <gtest/gtest.h>

namespace {

using profitability_period::DatePeriod;
using profitability_period::QuickChoice;

void expect_period(const DatePeriod &period, const QDate &start, const QDate &end)
{
    EXPECT_EQ(period.start, start);
    EXPECT_EQ(period.end, end);
}

TEST(ProfitabilityPeriodTest, QuickChoices)
{
    struct Case
    {
        QuickChoice choice;
        QDate today;
        QDate start;
        QDate end;
    };
    // The days sit where month arithmetic slips: 31 March has no counterpart in February, and the
    // month before January lies in another year. The last 12 months count the current one, so 15
    // March 2024 goes back eleven months to 1 April 2023.
    const Case cases[] = {
        {QuickChoice::this_month, QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QuickChoice::last_month, QDate(2024, 1, 31), QDate(2023, 12, 1), QDate(2023, 12, 31)},
        {QuickChoice::last_month, QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QuickChoice::this_quarter, QDate(2024, 3, 15), QDate(2024, 1, 1), QDate(2024, 3, 31)},
        {QuickChoice::this_quarter, QDate(2024, 11, 1), QDate(2024, 10, 1), QDate(2024, 12, 31)},
        {QuickChoice::this_year, QDate(2024, 3, 15), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QuickChoice::last_12_months, QDate(2024, 3, 15), QDate(2023, 4, 1), QDate(2024, 3, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        expect_period(profitability_period::quick_period(c.choice, c.today), c.start, c.end);
    }
}

TEST(ProfitabilityPeriodTest, ChartShowsTwelveMonthsForAShortPeriodAndAtMostTheLimit)
{
    // The overview's default month and one whole month: the year up to the end.
    expect_period(profitability_period::chart_period(QDate(2024, 2, 15), QDate(2024, 3, 15)), QDate(2023, 4, 1),
                  QDate(2024, 3, 15));
    // The end stays as given, and the start is the first day of the month eleven months before it.
    expect_period(profitability_period::chart_period(QDate(2024, 2, 1), QDate(2024, 2, 29)), QDate(2023, 3, 1),
                  QDate(2024, 2, 29));
    // A start after the end is a short period too.
    expect_period(profitability_period::chart_period(QDate(2024, 3, 1), QDate(2024, 2, 1)), QDate(2023, 3, 1),
                  QDate(2024, 2, 1));
    // Two whole months and longer: the period itself.
    expect_period(profitability_period::chart_period(QDate(2024, 1, 1), QDate(2024, 2, 29)), QDate(2024, 1, 1),
                  QDate(2024, 2, 29));
    // Part months at both ends are kept as they are, not widened to whole ones.
    expect_period(profitability_period::chart_period(QDate(2023, 11, 15), QDate(2024, 2, 10)), QDate(2023, 11, 15),
                  QDate(2024, 2, 10));
    // Decades: the latest months up to the limit.
    expect_period(profitability_period::chart_period(QDate(1990, 5, 5), QDate(2024, 3, 15)),
                  QDate(2024, 3, 1).addMonths(-(profitability_period::max_chart_months - 1)), QDate(2024, 3, 15));
}

} // namespace
