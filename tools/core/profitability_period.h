#pragma once

#include <QDate>

// The periods of the profitability window: its quick choices and the months
// its chart covers.
namespace profitability_period {

struct DatePeriod
{
    QDate start;
    QDate end;
};

enum class QuickChoice
{
    this_month,
    last_month,
    this_quarter,
    this_year,
    last_12_months,
};

// Whole calendar months, quarters and years around `today`; the last twelve
// months are the eleven before this one and this one up to today.
DatePeriod quick_period(QuickChoice choice, const QDate &today);

// The chart shows at most this many months, the latest of the period.
constexpr int max_chart_months = 120;

// The months of the period, or the twelve months up to its end when the
// period is shorter than two months (one bar or two would show no trend).
DatePeriod chart_period(const QDate &start, const QDate &end);

} // namespace profitability_period
