#pragma once

#include <QDialog>
#include <QString>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// A four-function calculator with one memory register in a window of its
// own, applied strictly left to right. No control inside takes keyboard
// focus, so every key goes to the calculator: typed digits never vanish into
// the display and Enter is always "=".
class CalculatorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalculatorDialog(QWidget *parent);

    // How a number is shown: a whole value with all its digits; any other
    // with at most ten decimals and at most 15 significant digits, without
    // trailing zeros. An empty text for a value out of a double's range.
    static QString format_number(double value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build_ui();
    void build_keypad(QGridLayout *grid);
    void build_memory_row(QHBoxLayout *row);
    QPushButton *make_key(QWidget *parent, const QString &name, const QString &text, const QString &style);

    void handle_digit(const QString &key);
    void handle_operator(const QString &pending);
    void handle_equal();
    // Applies the pending operator; false (the display says "Ошибка") when
    // an operand is no number, the divisor is zero or the result overflows.
    bool calculate();
    void clear_all();
    void clear_entry();
    void handle_backspace();
    void memory_clear();
    void memory_recall();
    void memory_add();
    void memory_subtract();
    void change_memory(double sign);
    void set_display(const QString &text);

    QString current_input_ = QStringLiteral("0");
    QString previous_input_;
    QString operator_;
    bool waiting_for_operand_ = true;
    // Right after "=" calculated: the next digit starts a new number.
    bool result_shown_ = false;
    double memory_ = 0.0;

    QLineEdit *display_ = nullptr;
    QLabel *memory_label_ = nullptr;
};
