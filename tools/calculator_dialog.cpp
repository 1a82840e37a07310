/*
 * Feeds the buttons and the keyboard into one set of slots that build a number as text in
 * current_input_. An operator moves that text to previous_input_ and starts a new entry; the next
 * operator or "=" reads both texts as doubles, applies the pending operator and puts the formatted
 * result back in current_input_ and on the display. waiting_for_operand_ tells that no operand has
 * been entered since the last operator, and result_shown_ that the next digit replaces the text.
 * The memory is a separate double that C and CE leave alone.
 */
#include "tools/calculator_dialog.h"

#include "domain/formatters.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// The window's fixed size does not follow these values: four keys and three gaps take 4 * 47 + 3 *
// 2 = 194 pixels of its 267 in width, five rows 5 * 33 + 4 * 2 = 173 of its 367 in height.
constexpr int key_width = 47;
constexpr int key_height = 33;
constexpr int keypad_spacing = 2;
constexpr int max_decimals = 10;
constexpr int max_significant_digits = 15;

const QString error_text = QStringLiteral("Ошибка");

QString clear_style()
{
    return QStringLiteral("background-color: #ff6b6b; color: white; font-weight: bold;");
}

QString operator_style()
{
    return QStringLiteral("background-color: #4ecdc4; color: white; font-weight: bold;");
}

QString plain_style()
{
    return QStringLiteral("background-color: #f7f7f7; color: #333;");
}

// A number of the calculator: what the keys build, or what it showed.
bool read_number(const QString &text, double &value)
{
    bool ok = false;
    value = text.toDouble(&ok);
    // An infinite or not-a-number value is refused as well, so calculate and change_memory start
    // from finite operands.
    return ok && std::isfinite(value);
}

} // namespace

CalculatorDialog::CalculatorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("calculator_dialog"));
    setWindowTitle(QStringLiteral("Калькулятор"));
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(267, 367);
    // A closed calculator is gone; the next opening starts afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    build_ui();
}

// Creates display_ and memory_label_, which the slots use without a null check, so it has to run
// in the constructor before a key can arrive.
void CalculatorDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    display_ = new QLineEdit(QStringLiteral("0"), this);
    display_->setObjectName(QStringLiteral("display"));
    display_->setAlignment(Qt::AlignRight);
    display_->setFont(QFont(QStringLiteral("Arial"), 16));
    display_->setStyleSheet(QStringLiteral("background-color: #f0f0f0; border: 2px solid #ccc; padding: 5px;"));
    // The display only shows: typing into it would change nothing the
    // calculator reads, and a focused field would swallow the keys.
    display_->setReadOnly(true);
    display_->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(display_);

    auto *hint =
        new QLabel(QStringLiteral("Используйте клавиатуру: цифры, + - * /, Enter (=), Esc (C), Backspace (⌫)"), this);
    hint->setObjectName(QStringLiteral("keyboard_hint"));
    hint->setFont(QFont(QStringLiteral("Arial"), 7));
    hint->setStyleSheet(QStringLiteral("color: #666; padding: 2px;"));
    // The hint is wider than the window: it wraps instead of losing its end.
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto *grid = new QGridLayout();
    grid->setSpacing(keypad_spacing);
    build_keypad(grid);
    layout->addLayout(grid);

    auto *memory_row = new QHBoxLayout();
    build_memory_row(memory_row);
    layout->addLayout(memory_row);
}

QPushButton *CalculatorDialog::make_key(QWidget *parent, const QString &name, const QString &text, const QString &style)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setStyleSheet(style);
    // Keys stay with the window: a focused button would take Enter for itself.
    button->setFocusPolicy(Qt::NoFocus);
    // Push buttons in a dialog are auto-default unless told otherwise, and QDialog may press such
    // a button on Enter.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// The label decides a key's colour and slot and is also the text passed to the handler. A new
// label that matches no branch below would reach handle_digit and be appended to the number.
void CalculatorDialog::build_keypad(QGridLayout *grid)
{
    struct Key
    {
        const char *name;
        QString text;
        int row;
        int column;
    };
    const QVector<Key> keys = {
        {"clear_button", QStringLiteral("C"), 0, 0},     {"clear_entry_button", QStringLiteral("CE"), 0, 1},
        {"backspace_button", QStringLiteral("⌫"), 0, 2}, {"divide_button", QStringLiteral("/"), 0, 3},
        {"digit_7", QStringLiteral("7"), 1, 0},          {"digit_8", QStringLiteral("8"), 1, 1},
        {"digit_9", QStringLiteral("9"), 1, 2},          {"multiply_button", QStringLiteral("*"), 1, 3},
        {"digit_4", QStringLiteral("4"), 2, 0},          {"digit_5", QStringLiteral("5"), 2, 1},
        {"digit_6", QStringLiteral("6"), 2, 2},          {"subtract_button", QStringLiteral("-"), 2, 3},
        {"digit_1", QStringLiteral("1"), 3, 0},          {"digit_2", QStringLiteral("2"), 3, 1},
        {"digit_3", QStringLiteral("3"), 3, 2},          {"add_button", QStringLiteral("+"), 3, 3},
        {"digit_0", QStringLiteral("0"), 4, 0},          {"point_button", QStringLiteral("."), 4, 1},
        {"equal_button", QStringLiteral("="), 4, 2},
    };
    const QFont font(QStringLiteral("Arial"), 11);
    const QString operators = QStringLiteral("+-*/");
    for (const Key &key : keys) {
        const QString &text = key.text;
        const bool is_clear = text == QLatin1String("C") || text == QLatin1String("CE");
        // The length test matters because contains() looks for a substring. "=" counts as an
        // operator for its colour only; the connections below test is_equal first.
        const bool is_operator = (text.size() == 1 && operators.contains(text)) || text == QLatin1String("=");
        QPushButton *button = make_key(this, QLatin1String(key.name), text,
                                       is_clear ? clear_style() : (is_operator ? operator_style() : plain_style()));
        button->setFont(font);
        const bool is_equal = text == QLatin1String("=");
        // Every key has the same size; the cell of "=" spans two columns.
        button->setFixedSize(key_width, key_height);
        grid->addWidget(button, key.row, key.column, 1, is_equal ? 2 : 1);

        if (text == QLatin1String("C")) {
            connect(button, &QPushButton::clicked, this, &CalculatorDialog::clear_all);
        } else if (text == QLatin1String("CE")) {
            connect(button, &QPushButton::clicked, this, &CalculatorDialog::clear_entry);
        } else if (text == QStringLiteral("⌫")) {
            connect(button, &QPushButton::clicked, this, &CalculatorDialog::handle_backspace);
        } else if (is_equal) {
            connect(button, &QPushButton::clicked, this, &CalculatorDialog::handle_equal);
        } else if (is_operator) {
            // The text is captured by value, since the reference points into the local key list,
            // which is gone when a key is clicked.
            connect(button, &QPushButton::clicked, this, [this, text] { handle_operator(text); });
        } else {
            connect(button, &QPushButton::clicked, this, [this, text] { handle_digit(text); });
        }
    }
}

void CalculatorDialog::build_memory_row(QHBoxLayout *row)
{
    auto *caption = new QLabel(QStringLiteral("Память: "), this);
    caption->setFont(QFont(QStringLiteral("Arial"), 8));
    row->addWidget(caption);

    memory_label_ = new QLabel(QStringLiteral("0"), this);
    memory_label_->setObjectName(QStringLiteral("memory_label"));
    memory_label_->setFont(QFont(QStringLiteral("Arial"), 8, QFont::Bold));
    memory_label_->setStyleSheet(QStringLiteral("color: #1976D2;"));
    row->addWidget(memory_label_);
    row->addStretch();

    struct MemoryKey
    {
        const char *name;
        QString text;
        void (CalculatorDialog::*action)();
    };
    const QVector<MemoryKey> keys = {
        {"memory_clear_button", QStringLiteral("MC"), &CalculatorDialog::memory_clear},
        {"memory_recall_button", QStringLiteral("MR"), &CalculatorDialog::memory_recall},
        {"memory_add_button", QStringLiteral("M+"), &CalculatorDialog::memory_add},
        {"memory_subtract_button", QStringLiteral("M-"), &CalculatorDialog::memory_subtract},
    };
    const QFont font(QStringLiteral("Arial"), 7);
    for (const MemoryKey &key : keys) {
        QPushButton *button =
            make_key(this, QLatin1String(key.name), key.text, QStringLiteral("background-color: #e0e0e0;"));
        button->setFont(font);
        button->setFixedSize(40, 20);
        connect(button, &QPushButton::clicked, this, key.action);
        row->addWidget(button);
    }
}

// The result serves both as display text and as the next operand, so it has to stay readable by
// read_number.
QString CalculatorDialog::format_number(double value)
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
        // The integer digits use up part of the 15: 123456.789 has six and gets 9 decimals, while
        // 0.1 + 0.2 has none, is capped at 10 and shows 0.3 instead of 0.30000000000000004.
        const int integer_digits = whole == 0.0 ? 0 : static_cast<int>(format_fixed(std::fabs(whole), 0).size());
        // More digits than a double holds would only show its binary noise.
        const int decimals = std::clamp(max_significant_digits - integer_digits, 0, max_decimals);
        text = format_fixed(value, decimals);
        // With no decimals there is no point, and stripping zeros would then turn 100 into 1.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0'))) {
                text.chop(1);
            }
            if (text.endsWith(QLatin1Char('.'))) {
                text.chop(1);
            }
        }
    }
    // A tiny negative value such as -0.00000000001 rounds to zero but keeps its sign, and so does
    // a negative zero.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

void CalculatorDialog::set_display(const QString &text)
{
    display_->setText(text);
}

// Appends a digit or a point to the entry. A digit replaces a lone "0", so 0 then 7 gives "7", but
// a point extends it to "0."; a second point is ignored.
void CalculatorDialog::handle_digit(const QString &key)
{
    const bool is_point = key == QLatin1String(".");
    if (result_shown_) {
        // A new number, not an extension of the result.
        current_input_ = QStringLiteral("0");
        result_shown_ = false;
    }
    if (current_input_ == QLatin1String("0") && !is_point) {
        current_input_ = key;
    } else if (is_point && current_input_.contains(QLatin1Char('.'))) {
        return;
    } else {
        current_input_ += key;
    }
    set_display(current_input_);
    // From here the entry counts as an operand, so the next operator or "=" calculates with it.
    waiting_for_operand_ = false;
}

// Works strictly left to right by settling the pending operator before storing the new one. For 2
// + 3 * 4 =, the "*" first calculates 5, which becomes previous_input_, and "=" then gives 20. The
// display keeps the 5 until the next digit, although current_input_ is already "0".
void CalculatorDialog::handle_operator(const QString &pending)
{
    result_shown_ = false;
    if (!operator_.isEmpty() && waiting_for_operand_) {
        // A second operator in a row corrects the first; the first operand stays.
        operator_ = pending;
        return;
    }
    if (!previous_input_.isEmpty() && !operator_.isEmpty() && !waiting_for_operand_) {
        // A failed calculation is not treated apart: it leaves "0" in current_input_, so the chain
        // goes on from 0 while the display shows the error.
        calculate();
    }
    operator_ = pending;
    previous_input_ = current_input_;
    current_input_ = QStringLiteral("0");
    waiting_for_operand_ = true;
}

// Does nothing until both operands and an operator are there, so 5 + = leaves the 5 on the display
// and the addition pending.
void CalculatorDialog::handle_equal()
{
    if (previous_input_.isEmpty() || operator_.isEmpty() || waiting_for_operand_) {
        return;
    }
    calculate();
    // Without an operator a repeated "=" has no effect. The result stays in current_input_, so an
    // operator pressed next takes it as the first operand: 2 + 3 = * 4 = gives 20.
    operator_.clear();
    previous_input_.clear();
    waiting_for_operand_ = true;
    result_shown_ = true;
}

// Changes only current_input_ and the display; the callers decide what becomes of previous_input_
// and operator_.
bool CalculatorDialog::calculate()
{
    const auto fail = [this] {
        set_display(error_text);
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
        // This branch takes whatever operator is not named above, which from the keys and the
        // keyboard is "/".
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
    // The calculation goes on with the rounded text, not the full double: 1 / 3 shows
    // 0.3333333333, and times 3 that gives 0.9999999999.
    current_input_ = text;
    set_display(text);
    return true;
}

void CalculatorDialog::clear_all()
{
    current_input_ = QStringLiteral("0");
    previous_input_.clear();
    operator_.clear();
    set_display(current_input_);
    waiting_for_operand_ = true;
    result_shown_ = false;
}

// Drops only the number being entered; the first operand and the operator stay, so 2 + 3 CE 4 =
// gives 6. As no operand is entered now, an operator pressed next replaces the pending one.
void CalculatorDialog::clear_entry()
{
    current_input_ = QStringLiteral("0");
    set_display(current_input_);
    waiting_for_operand_ = true;
    result_shown_ = false;
}

// Also shortens a result: with result_shown_ cleared, the next digit extends what is left of it
// instead of starting a new number.
void CalculatorDialog::handle_backspace()
{
    result_shown_ = false;
    current_input_.chop(1);
    // A lone sign is no number: it becomes 0 like an emptied entry.
    if (current_input_.isEmpty() || current_input_ == QLatin1String("-")) {
        current_input_ = QStringLiteral("0");
    }
    set_display(current_input_);
}

void CalculatorDialog::memory_clear()
{
    memory_ = 0.0;
    memory_label_->setText(QStringLiteral("0"));
}

// The recalled value counts as an entered operand, so 2 + MR = works, and a digit typed next is
// appended to it.
void CalculatorDialog::memory_recall()
{
    result_shown_ = false;
    current_input_ = format_number(memory_);
    set_display(current_input_);
    waiting_for_operand_ = false;
}

void CalculatorDialog::memory_add()
{
    change_memory(1.0);
}

void CalculatorDialog::memory_subtract()
{
    change_memory(-1.0);
}

// After 2 + 3 * the display shows 5, so M+ adds 5 although current_input_ is "0". The error text
// is no number and leaves the memory as it was, as does a sum beyond the range of a double.
void CalculatorDialog::change_memory(double sign)
{
    // The value the user sees, also right after an operator.
    double value = 0.0;
    if (!read_number(display_->text(), value)) {
        return;
    }
    const double changed = memory_ + sign * value;
    if (!std::isfinite(changed)) {
        return;
    }
    memory_ = changed;
    // Only the label is cut to two decimals: a memory of 0.001 reads 0.00 here, while MR brings
    // back 0.001.
    memory_label_->setText(QString::number(memory_, 'f', 2));
}

void CalculatorDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        handle_digit(QString(QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0)))));
    } else if (key == Qt::Key_Period || text == QLatin1String(".") || text == QLatin1String(",")) {
        handle_digit(QStringLiteral("."));
    } else if (text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("*") ||
               text == QLatin1String("/")) {
        handle_operator(text);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || text == QLatin1String("=")) {
        handle_equal();
    } else if (key == Qt::Key_Escape) {
        // Clears; only the close button closes the window.
        clear_all();
    } else if (key == Qt::Key_Backspace) {
        handle_backspace();
    } else {
        // Only keys without a meaning here go on to QDialog, whose own handling of Enter and
        // Escape would press a default button or dismiss the window.
        QDialog::keyPressEvent(event);
    }
}
