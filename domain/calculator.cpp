/*
 * Turns key presses into a running calculation worked strictly left to right: 2 + 3 * 4 gives 20,
 * because each new operator first finishes the pending one. Operands are kept as text and become
 * doubles only when a result is due. waiting_for_operand_ tells whether an entry has followed the
 * operator, and result_shown_ whether the next digit starts a new number. Memory stands apart from
 * both and survives either kind of clearing.
 */
#include "domain/calculator.h"

#include "domain/formatters.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int max_decimals = 10;
constexpr int max_significant_digits = 15;

const QString error_text = QStringLiteral("Ошибка");

// A number of the calculator: what the keys build, or what it showed.
bool read_number(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

// Returns an empty string for infinity or NaN, which calculate() takes as its sign of overflow.
QString Calculator::format_number(double value)
{
    if (!std::isfinite(value)) {
        return {};
    }
    QString text;
    const double whole = std::trunc(value);
    if (whole == value) {
        // All the digits of the exact integer value, never an exponent.
        text = format_fixed(value, 0);
    } else {
        // fabs keeps a minus sign out of the count. For 123456.789 there are 6 integer digits,
        // leaving 15 - 6 = 9 decimals; 0.1 + 0.2 gets the full 10 and is trimmed to 0.3.
        const int integer_digits = whole == 0.0 ? 0 : static_cast<int>(format_fixed(std::fabs(whole), 0).size());
        // More digits than a double holds would only show its binary noise.
        const int decimals = std::clamp(max_significant_digits - integer_digits, 0, max_decimals);
        text = format_fixed(value, decimals);
        // Without a point the trailing zeros belong to the integer part and must stay.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
    }
    // A tiny negative such as -0.00000000001 rounds to zero but keeps its sign.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void Calculator::digit(const QString &key)
{
    const bool is_point = key == QLatin1String(".");
    if (result_shown_) {
        // A new number, not an extension of the result.
        current_input_ = QStringLiteral("0");
        result_shown_ = false;
    }
    // Replacing a lone 0 avoids leading zeros, while a point extends it to "0.".
    if (current_input_ == QLatin1String("0") && !is_point) {
        current_input_ = key;
    } else if (is_point && current_input_.contains(QLatin1Char('.'))) {
        return;
    } else {
        current_input_ += key;
    }
    show_input();
    waiting_for_operand_ = false;
}

void Calculator::set_operator(const QString &pending)
{
    result_shown_ = false;
    if (!operator_.isEmpty() && waiting_for_operand_) {
        // A second operator in a row corrects the first; the first operand stays.
        operator_ = pending;
        return;
    }
    // Chained operators: the result lands in current_input_ and becomes the first operand below.
    if (!previous_input_.isEmpty() && !operator_.isEmpty() && !waiting_for_operand_) {
        calculate();
    }
    operator_ = pending;
    previous_input_ = current_input_;
    current_input_ = QStringLiteral("0");
    waiting_for_operand_ = true;
}

void Calculator::equal()
{
    // Without a typed second operand "5 + =" changes nothing, and neither does a repeated "=", as
    // the operator is cleared below.
    if (previous_input_.isEmpty() || operator_.isEmpty() || waiting_for_operand_) {
        return;
    }
    calculate();
    operator_.clear();
    previous_input_.clear();
    waiting_for_operand_ = true;
    result_shown_ = true;
}

// On success the result replaces both entry and display; on failure the display shows the error
// and the entry falls back to 0. The operands' flags are left to the callers.
bool Calculator::calculate()
{
    const auto fail = [this] {
        display_ = error_text;
        current_input_ = QStringLiteral("0");
        return false;
    };
    double first = 0.0;
    double second = 0.0;
    if (!read_number(previous_input_, first) || !read_number(current_input_, second)) {
        return fail();
    }
    double result = 0.0;
    if (operator_ == QLatin1String("+")) {
        result = first + second;
    } else if (operator_ == QLatin1String("-")) {
        result = first - second;
    } else if (operator_ == QLatin1String("*")) {
        result = first * second;
    } else {
        if (second == 0.0) {
            return fail();
        }
        result = first / second;
    }
    const QString text = format_number(result);
    if (text.isEmpty()) {
        // Beyond the range of a double.
        return fail();
    }
    current_input_ = text;
    display_ = text;
    return true;
}

void Calculator::clear_all()
{
    current_input_ = QStringLiteral("0");
    previous_input_.clear();
    operator_.clear();
    show_input();
    waiting_for_operand_ = true;
    result_shown_ = false;
}

// Keeps the first operand and the operator: 7 + 5, cleared and followed by 3, still gives 10.
void Calculator::clear_entry()
{
    current_input_ = QStringLiteral("0");
    show_input();
    waiting_for_operand_ = true;
    result_shown_ = false;
}

void Calculator::backspace()
{
    result_shown_ = false;
    current_input_.chop(1);
    // A lone sign is no number: it becomes 0 like an emptied entry.
    if (current_input_.isEmpty() || current_input_ == QLatin1String("-")) {
        current_input_ = QStringLiteral("0");
    }
    show_input();
}

void Calculator::memory_clear()
{
    memory_ = 0.0;
    memory_text_ = QStringLiteral("0");
}

void Calculator::memory_recall()
{
    result_shown_ = false;
    current_input_ = format_number(memory_);
    show_input();
    // The recalled value counts as a typed operand, so "=" or the next operator will use it.
    waiting_for_operand_ = false;
}

void Calculator::change_memory(double sign)
{
    // The value the user sees, also right after an operator.
    double value = 0.0;
    // The error text does not parse as a number, so memory is left alone while it is displayed.
    if (!read_number(display_, value)) {
        return;
    }
    const double changed = memory_ + sign * value;
    if (!std::isfinite(changed)) {
        return;
    }
    memory_ = changed;
    // Only this text is rounded: 1.23456 shows as 1.23, but recall works from the full value.
    memory_text_ = QString::number(memory_, 'f', 2);
}
