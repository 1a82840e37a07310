#pragma once

#include <QString>

// The calculator's arithmetic and memory, without a window: a four-function
// calculator with one memory register, applied strictly left to right. Keys
// go in as calls; what the display and the memory label show comes out as text.
class Calculator
{
public:
    // How a number is shown: a whole value with all its digits; any other
    // with at most ten decimals and at most 15 significant digits, without
    // trailing zeros. An empty text for a value out of a double's range.
    static QString format_number(double value);

    // A digit "0"–"9" or the point ".".
    void digit(const QString &key);
    // "+", "-", "*" or "/".
    void set_operator(const QString &pending);
    void equal();
    void clear_all();
    void clear_entry();
    void backspace();

    void memory_clear();
    void memory_recall();
    void memory_add() { change_memory(1.0); }
    void memory_subtract() { change_memory(-1.0); }

    // What the display shows: the number being built, the result, or "Ошибка".
    const QString &display() const { return display_; }
    // What the memory label shows.
    const QString &memory_text() const { return memory_text_; }

private:
    // Applies the pending operator; false (the display says "Ошибка") when
    // an operand is no number, the divisor is zero or the result overflows.
    bool calculate();
    void change_memory(double sign);
    void show_input() { display_ = current_input_; }

    QString current_input_ = QStringLiteral("0");
    QString previous_input_;
    QString operator_;
    bool waiting_for_operand_ = true;
    // Right after "=" calculated: the next digit starts a new number.
    bool result_shown_ = false;
    double memory_ = 0.0;
    QString display_ = QStringLiteral("0");
    QString memory_text_ = QStringLiteral("0");
};
