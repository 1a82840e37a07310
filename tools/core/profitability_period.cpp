/*
 * Works out date ranges, inclusive at both ends, by stepping from the first day of a month, so
 * that month lengths, leap years and year ends are left to QDate.
 */
#include "tools/core/profitability_period.h"

namespace profitability_period {

namespace {

QDate first_of_month(const QDate &date)
{
    return {date.year(), date.month(), 1};
}

QDate last_of_month(const QDate &date)
{
    return first_of_month(date).addMonths(1).addDays(-1);
}

} // namespace

DatePeriod quick_period(QuickChoice choice, const QDate &today)
{
    switch (choice) {
    case QuickChoice::this_month:
        return {first_of_month(today), last_of_month(today)};
    case QuickChoice::last_month: {
        const QDate previous = first_of_month(today).addMonths(-1);
        return {previous, last_of_month(previous)};
    }
    case QuickChoice::this_quarter: {
        // Integer division finds the quarter's first month: August gives (8 - 1) / 3 * 3 + 1 = 7,
        // so 1 July to 30 September.
        const QDate first(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        return {first, first.addMonths(3).addDays(-1)};
    }
    case QuickChoice::this_year:
        return {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)};
    case QuickChoice::last_12_months:
        break;
    }
    return {first_of_month(today).addMonths(-11), today};
}

DatePeriod chart_period(const QDate &start, const QDate &end)
{
    if (!start.isValid() || !end.isValid()) {
        return {start, end};
    }
    // The end's own month counts, hence the minus one: an end in December 2024 gives 1 January
    // 2015.
    const QDate latest_first = first_of_month(end).addMonths(-(max_chart_months - 1));
    // Two whole calendar months are long enough.
    if (start.addMonths(2).addDays(-1) > end) {
        // 1 January to 28 February 2023 is kept, but an end on 27 February gives 1 March 2022 to
        // 27 February 2023.
        return {first_of_month(end).addMonths(-11), end};
    }
    return {start < latest_first ? latest_first : start, end};
}

} // namespace profitability_period
