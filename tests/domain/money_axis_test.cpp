#include "domain/money_axis.h"

#include <gtest/gtest.h>

#include <vector>

// Ticks are 1, 2 or 5 times a power of ten apart, five to ten of them, and
// cover the whole range from a round first tick.
TEST(MoneyAxisTest, TicksAreRoundAndCoverTheRange)
{
    struct Case
    {
        double low;
        double high;
        double first;
        double step;
    };
    const std::vector<Case> cases = {
        {0.0, 100.0, 0.0, 10.0},
        {-15e6, 95e6, -20e6, 20e6},
        {0.0, 3.0, 0.0, 0.5},
        {123.0, 987.0, 100.0, 100.0},
        // An empty or upside-down range still gets an axis.
        {5.0, 5.0, 5.0, 0.1},
        {0.0, 0.0, 0.0, 0.1},
    };
    for (const Case &c : cases) {
        const MoneyAxisTicks ticks = money_axis_ticks(c.low, c.high);
        EXPECT_DOUBLE_EQ(ticks.first, c.first) << c.low << ".." << c.high;
        EXPECT_DOUBLE_EQ(ticks.step, c.step) << c.low << ".." << c.high;
        EXPECT_LE(ticks.first, c.low);
        EXPECT_GE(ticks.first + ticks.step * ticks.count, std::max(c.high, c.low));
        EXPECT_GE(ticks.count, 1);
        EXPECT_LE(ticks.count, 11);
    }
}

TEST(MoneyAxisTest, LabelsTakeTheUnitAndDecimalsOfTheStep)
{
    struct Case
    {
        double value;
        double step;
        const char *label;
    };
    const std::vector<Case> cases = {
        {100e6, 20e6, "100 млн ₽"},
        {2.5e6, 500e3, "2,5 млн ₽"},
        // A step of a tenth of a million is counted in millions.
        {500e3, 100e3, "0,5 млн ₽"},
        {500e3, 50e3, "500 тыс. ₽"},
        {-20e6, 20e6, "-20 млн ₽"},
        {1e-9, 20e6, "0 ₽"},
        {1500.0, 500.0, "1,5 тыс. ₽"},
        {40.0, 20.0, "40 ₽"},
        {0.25, 0.05, "0,25 ₽"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(money_axis_label(c.value, c.step), QString::fromUtf8(c.label)) << c.value << " / " << c.step;
    }
}
