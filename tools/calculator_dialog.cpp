/*
 * Puts a calculator in a window where button clicks and typed keys take the same road: each ends
 * in press(), which runs one operation on `calculator_` and then copies its display and memory
 * texts to the widgets. The dialog does no arithmetic itself. build_ui() has to run before any
 * key, because it creates the display and, through build_memory_row(), the memory label that
 * press() writes to.
 */
#include "tools/calculator_dialog.h"

#include "domain/calculator.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVector>

#include <functional>

namespace {

// In pixels. A row of four keys takes 4 * 47 + 3 * 2 = 194, which fits the 257 that the fixed
// 267-pixel window leaves between its 5-pixel margins.
constexpr int key_width = 47;
constexpr int key_height = 33;
constexpr int keypad_spacing = 2;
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

void CalculatorDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);

    // This "0" and the one in the memory label are only the texts before the first key; from then
    // on press() overwrites both from `calculator_`.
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
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Works from one table in which a key's text decides its colour and its action, and for digits,
// the point and the operators is also the string handed to `calculator_`. Changing a caption
// therefore changes what the key does: "×" in place of "*" would match no operator and go to
// digit().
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
        const bool is_operator = (text.size() == 1 && operators.contains(text)) || text == QLatin1String("=");
        QPushButton *button = make_key(this, QLatin1String(key.name), text,
                                       is_clear ? clear_style() : (is_operator ? operator_style() : plain_style()));
        button->setFont(font);
        const bool is_equal = text == QLatin1String("=");
        // Every key has the same size; the cell of "=" spans two columns.
        button->setFixedSize(key_width, key_height);
        grid->addWidget(button, key.row, key.column, 1, is_equal ? 2 : 1);

        // The order of the tests matters: "=" also sets `is_operator`, so it must be caught
        // earlier or it would reach set_operator(). The last branch is left with the ten digits
        // and the point.
        std::function<void()> action;
        if (text == QLatin1String("C")) {
            action = [this] {
                calculator_.clear_all();
            };
        } else if (text == QLatin1String("CE")) {
            action = [this] {
                calculator_.clear_entry();
            };
        } else if (text == QStringLiteral("⌫")) {
            action = [this] {
                calculator_.backspace();
            };
        } else if (is_equal) {
            action = [this] {
                calculator_.equal();
            };
        } else if (is_operator) {
            // `text` is captured by value because it refers to a string inside `keys`, which is
            // gone once this function returns, before any click.
            action = [this, text] {
                calculator_.set_operator(text);
            };
        } else {
            action = [this, text] {
                calculator_.digit(text);
            };
        }
        connect(button, &QPushButton::clicked, this, [this, action] { press(action); });
    }
}

// Also creates `memory_label_`, so press() must not run before this. The stretch after the value
// pushes the four memory keys to the right edge.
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
        void (Calculator::*action)();
    };
    const QVector<MemoryKey> keys = {
        {"memory_clear_button", QStringLiteral("MC"), &Calculator::memory_clear},
        {"memory_recall_button", QStringLiteral("MR"), &Calculator::memory_recall},
        {"memory_add_button", QStringLiteral("M+"), &Calculator::memory_add},
        {"memory_subtract_button", QStringLiteral("M-"), &Calculator::memory_subtract},
    };
    const QFont font(QStringLiteral("Arial"), 7);
    for (const MemoryKey &key : keys) {
        QPushButton *button =
            make_key(this, QLatin1String(key.name), key.text, QStringLiteral("background-color: #e0e0e0;"));
        button->setFont(font);
        button->setFixedSize(40, 20);
        const auto action = key.action;
        // The outer closure keeps its own copy of the method pointer for later clicks. The inner
        // one applies it to `calculator_` within press(), so the display is refreshed as well as
        // the memory label.
        connect(button, &QPushButton::clicked, this,
                [this, action] { press([this, action] { (calculator_.*action)(); }); });
        row->addWidget(button);
    }
}

// Translates typed keys into the calls the buttons make. The four operators are recognised by the
// text they produce, not by key code, because their place differs between keyboard layouts. Keys
// with no meaning here go to the base class.
void CalculatorDialog::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const QString text = event->text();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Counts from the code of 0: Key_7 - Key_0 is 7, and '0' + 7 is the character '7'.
        const QString digit(QLatin1Char(static_cast<char>('0' + (key - Qt::Key_0))));
        press([this, digit] { calculator_.digit(digit); });
    } else if (key == Qt::Key_Period || text == QLatin1String(".") || text == QLatin1String(",")) {
        // A typed comma is turned into a point, the form in which the keypad passes the decimal
        // sign.
        press([this] { calculator_.digit(QStringLiteral(".")); });
    } else if (text == QLatin1String("+") || text == QLatin1String("-") || text == QLatin1String("*") ||
               text == QLatin1String("/")) {
        press([this, text] { calculator_.set_operator(text); });
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter || text == QLatin1String("=")) {
        press([this] { calculator_.equal(); });
    } else if (key == Qt::Key_Escape) {
        // Clears; only the close button closes the window.
        press([this] { calculator_.clear_all(); });
    } else if (key == Qt::Key_Backspace) {
        press([this] { calculator_.backspace(); });
    } else {
        QDialog::keyPressEvent(event);
    }
}

// The operation must come first, since both texts are read from its result. Calling a Calculator
// method without press() would leave the window showing the old values.
void CalculatorDialog::press(const std::function<void()> &key)
{
    key();
    display_->setText(calculator_.display());
    memory_label_->setText(calculator_.memory_text());
}
