#pragma once

#include <QString>

// The money axis of the profitability chart: where its ticks stand and how
// they are labelled.
struct MoneyAxisTicks
{
    double first = 0.0;
    double step = 1.0;
    int count = 1;
};

// Round ticks (1, 2 or 5 times a power of ten apart) over the range, five to
// ten of them.
MoneyAxisTicks money_axis_ticks(double low, double high);

// "100 млн ₽", "2,5 млн ₽", "500 тыс. ₽", "0 ₽": the unit of the tick step,
// the thousands grouped, a decimal comma only where the step needs one.
QString money_axis_label(double value, double step);
