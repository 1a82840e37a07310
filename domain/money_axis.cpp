/*
 * Picks round tick positions that cover a range of money, then words each tick in roubles,
 * thousands or millions according to the step, so labels on one axis agree in unit and decimals.
 */
#include "domain/money_axis.h"

#include "domain/formatters.h"

#include <algorithm>
#include <array>
#include <cmath>

MoneyAxisTicks money_axis_ticks(double low, double high)
{
    // An empty or reversed range is widened to one rouble, since the logarithm below needs a
    // positive width.
    if (!(high > low)) {
        high = low + 1.0;
    }
    const double rough = (high - low) / 5.0;
    const double magnitude = std::pow(10.0, std::floor(std::log10(rough)));
    double step = magnitude;
    // The smallest factor that leaves at most ten steps wins. For 0 to 3,200,000 the magnitude is
    // 100,000; factors 1 and 2 give 32 and 16 steps, 5 gives 6.4, so the step is 500,000.
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * magnitude;
        if ((high - low) / step <= 10.0) {
            break;
        }
    }
    MoneyAxisTicks ticks;
    ticks.step = step;
    ticks.first = std::floor(low / step) * step;
    // The small allowance keeps a rounding residue from adding a step when the top lies on a tick.
    ticks.count = std::max(1, static_cast<int>(std::ceil((high - ticks.first) / step - 1e-9)));
    return ticks;
}

QString money_axis_label(double value, double step)
{
    struct Unit
    {
        double size;
        QString name;
    };
    const std::array<Unit, 3> units = {{
        {1e6, QStringLiteral(" млн ₽")},
        {1e3, QStringLiteral(" тыс. ₽")},
        {1.0, QStringLiteral(" ₽")},
    }};
    const Unit *unit = &units.back();
    for (const Unit &candidate : units) {
        // Largest unit first, taken once the step reaches a tenth of it: 500,000 is labelled in
        // millions, 50,000 in thousands.
        if (step >= candidate.size / 10.0 - 1e-9) {
            unit = &candidate;
            break;
        }
    }
    // Ticks are multiples of the step, so anything this small is zero with a rounding residue.
    if (std::fabs(value) < step / 2.0) {
        return QStringLiteral("0 ₽");
    }
    const double scaled_step = step / unit->size;
    const int decimals = scaled_step >= 1.0 - 1e-9 ? 0 : (scaled_step >= 0.1 - 1e-9 ? 1 : 2);
    QString amount = format_amount(value / unit->size);
    // format_amount gives two decimals; keep the ones the step needs.
    amount.chop(decimals == 0 ? 3 : 2 - decimals);
    return amount + unit->name;
}
