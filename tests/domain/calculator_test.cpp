#include "domain/calculator.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

namespace {

// Plays keys as the keypad names them: digits, ".", + - * /, "=", "C",
// "CE", "<" (backspace), "MC", "MR", "M+", "M-".
void play(Calculator &calculator, const std::vector<QString> &keys)
{
    for (const QString &key : keys) {
        if (key == QLatin1String("=")) {
            calculator.equal();
        } else if (key == QLatin1String("C")) {
            calculator.clear_all();
        } else if (key == QLatin1String("CE")) {
            calculator.clear_entry();
        } else if (key == QLatin1String("<")) {
            calculator.backspace();
        } else if (key == QLatin1String("MC")) {
            calculator.memory_clear();
        } else if (key == QLatin1String("MR")) {
            calculator.memory_recall();
        } else if (key == QLatin1String("M+")) {
            calculator.memory_add();
        } else if (key == QLatin1String("M-")) {
            calculator.memory_subtract();
        } else if (key.size() == 1 && QStringLiteral("+-*/").contains(key)) {
            calculator.set_operator(key);
        } else {
            calculator.digit(key);
        }
    }
}

struct KeysCase
{
    // Keys separated by spaces.
    const char *keys;
    QString display;
    QString memory;
};

} // namespace

TEST(CalculatorTest, KeysGiveWhatTheDisplayAndTheMemoryShow)
{
    const std::vector<KeysCase> cases = {
        {"", QStringLiteral("0"), QStringLiteral("0")},
        {"1 2 + 3 =", QStringLiteral("15"), QStringLiteral("0")},
        // Strictly left to right, no precedence.
        {"2 + 3 * 4 =", QStringLiteral("20"), QStringLiteral("0")},
        // A second operator in a row corrects the first.
        {"9 + - 4 =", QStringLiteral("5"), QStringLiteral("0")},
        {"1 / 0 =", QStringLiteral("Ошибка"), QStringLiteral("0")},
        {"0 . 1 . + 0 . 2 =", QStringLiteral("0.3"), QStringLiteral("0")},
        // After "=", a digit starts a new number.
        {"2 * 3 = 7", QStringLiteral("7"), QStringLiteral("0")},
        {"1 2 3 < <", QStringLiteral("1"), QStringLiteral("0")},
        {"5 + 6 CE 1 =", QStringLiteral("6"), QStringLiteral("0")},
        {"5 + 6 C", QStringLiteral("0"), QStringLiteral("0")},
        {"2 5 M+ M+ C MR", QStringLiteral("50"), QStringLiteral("50.00")},
        {"7 M- MC MR", QStringLiteral("0"), QStringLiteral("0")},
        // The memory takes what the display shows, an error never.
        {"1 / 0 = M+", QStringLiteral("Ошибка"), QStringLiteral("0")},
    };
    for (const KeysCase &c : cases) {
        Calculator calculator;
        const QStringList keys = QString::fromLatin1(c.keys).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        play(calculator, std::vector<QString>(keys.begin(), keys.end()));
        EXPECT_EQ(calculator.display(), c.display) << c.keys;
        EXPECT_EQ(calculator.memory_text(), c.memory) << c.keys;
    }
}
