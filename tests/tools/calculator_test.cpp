#include "tests/support/widget_driver.h"
#include "tests/tools/tool_window_fixture.h"
#include "tools/calculator_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <limits>
#include <memory>

namespace {

using namespace widget_driver;

// The button of each token of an input sequence.
const QMap<QString, const char *> &button_names()
{
    // Tokens are matched whole, so "CE" is not read as "C" and more. The values are the object
    // names by which the buttons are found in the dialog, so both must change together.
    static const QMap<QString, const char *> names = {
        {QStringLiteral("0"), "digit_0"},
        {QStringLiteral("1"), "digit_1"},
        {QStringLiteral("2"), "digit_2"},
        {QStringLiteral("3"), "digit_3"},
        {QStringLiteral("4"), "digit_4"},
        {QStringLiteral("5"), "digit_5"},
        {QStringLiteral("6"), "digit_6"},
        {QStringLiteral("7"), "digit_7"},
        {QStringLiteral("8"), "digit_8"},
        {QStringLiteral("9"), "digit_9"},
        {QStringLiteral("."), "point_button"},
        {QStringLiteral("+"), "add_button"},
        {QStringLiteral("-"), "subtract_button"},
        {QStringLiteral("*"), "multiply_button"},
        {QStringLiteral("/"), "divide_button"},
        {QStringLiteral("="), "equal_button"},
        {QStringLiteral("C"), "clear_button"},
        {QStringLiteral("CE"), "clear_entry_button"},
        {QStringLiteral("⌫"), "backspace_button"},
        {QStringLiteral("MC"), "memory_clear_button"},
        {QStringLiteral("MR"), "memory_recall_button"},
        {QStringLiteral("M+"), "memory_add_button"},
        {QStringLiteral("M-"), "memory_subtract_button"},
    };
    return names;
}

// GoogleTest builds a new fixture for each test, so a test starts with a fresh calculator, while
// cases looped over inside one test share it and must reset it themselves.
class CalculatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialog = std::make_unique<CalculatorDialog>(nullptr);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        display = child<QLineEdit>(*dialog, "display");
        memory = child<QLabel>(*dialog, "memory_label");
        ASSERT_TRUE(display && memory);
    }

    // Each token of `sequence` (separated by spaces) as a click on its button.
    void click_sequence(const QString &sequence)
    {
        for (const QString &token : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // An unknown token would give a null button name, so it stops here and is printed.
            // ASSERT only leaves this helper: the calling test goes on, but is reported as failed.
            ASSERT_TRUE(button_names().contains(token)) << token.toStdString();
            click(*dialog, button_names().value(token));
        }
    }

    // A key press delivered as the system delivers it: to the focused
    // control, or to the window when none has focus.
    void press(Qt::Key key, const QString &text = QString())
    {
        // With the NoFocus policy checked further down, no control takes the focus by a click, and
        // the keys go to the dialog itself.
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog.get();
        QTest::sendKeyEvent(QTest::Click, target, key, text, Qt::NoModifier);
    }

    // Each token as its key; the tokens without one (CE and the memory) are clicked.
    void type_sequence(const QString &sequence)
    {
        static const QMap<QString, Qt::Key> keys = {
            {QStringLiteral("."), Qt::Key_Period}, {QStringLiteral("+"), Qt::Key_Plus},
            {QStringLiteral("-"), Qt::Key_Minus},  {QStringLiteral("*"), Qt::Key_Asterisk},
            {QStringLiteral("/"), Qt::Key_Slash},  {QStringLiteral("="), Qt::Key_Return},
            {QStringLiteral("C"), Qt::Key_Escape}, {QStringLiteral("⌫"), Qt::Key_Backspace},
        };
        for (const QString &token : sequence.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A digit key is found by offset: Key_0 to Key_9 are consecutive, so "7" becomes Key_0
            // + 7, which is Key_7. The size test keeps longer tokens out.
            if (token.size() == 1 && token.at(0).isDigit()) {
                press(static_cast<Qt::Key>(Qt::Key_0 + token.toInt()), token);
            } else if (keys.contains(token)) {
                const Qt::Key key = keys.value(token);
                // The three control keys are sent without text, so the dialog has to recognise
                // them by key code; operators and the point carry their character.
                press(key,
                      key == Qt::Key_Return || key == Qt::Key_Escape || key == Qt::Key_Backspace ? QString() : token);
            } else {
                click_sequence(token);
            }
        }
    }

    // Owns the window, which has no parent. The two pointers below belong to that window and are
    // valid only while it lives.
    std::unique_ptr<CalculatorDialog> dialog;
    QLineEdit *display = nullptr;
    QLabel *memory = nullptr;
};

struct Case
{
    const char *sequence;
    const char *display;
    // Rows that leave the memory empty omit this: an empty memory shows "0", while a stored 8
    // shows "8.00".
    const char *memory = "0";
};

// Operations apply left to right; the lines marked "mended" are where a
// calculator that reads its rules literally gives a wrong answer.
const Case cases[] = {
    {"1 2 + 7 =", "19"},
    {"5 + 3 * 2 =", "16"},
    {"5 + 3 = 2", "2"},      // mended: a digit after "=" starts a new number
    {"5 + 3 = . 5", "0.5"},  // and so does a point
    {"5 + 3 = + 2 =", "10"}, // an operator goes on from the result
    {"1 / 3 =", "0.3333333333"},
    {"2 / 3 =", "0.6666666667"},
    {"1 / 7 =", "0.1428571429"},
    {"1 0 / 4 =", "2.5"},
    {"2 . 5 * 4 =", "10"},
    {"0 . 1 + 0 . 2 =", "0.3"},
    {"1 2 3 4 5 6 7 . 8 9 + 0 . 0 1 =", "1234567.9"}, // mended: at most 15 significant digits
    {"1 2 3 4 5 6 7 8 9 * 9 8 7 6 5 4 3 2 1 =", "121932631112635264"},
    {"0 . 0 0 0 0 0 0 0 0 0 0 1 * 1 =", "0"},
    {"0 - 0 . 0 0 0 0 0 0 0 0 0 0 1 =", "0"},
    {"7 / 0 =", "Ошибка"},
    {"7 / 0 = + 3 =", "3"},
    {"5 + - 3 =", "2"}, // mended: the second operator replaces the first
    {"5 * + - / 2 =", "2.5"},
    {"5 + =", "5"},
    {"5 + = 3 =", "8"},
    {"5 + 3 CE =", "0"},
    {"5 + 3 CE 4 =", "9"},
    {". 5 + 1 =", "1.5"},
    {"5 . + 1 =", "6"},
    {"0 0 7", "7"},
    {"1 . . 5", "1.5"},
    {"9 - 1 2 = ⌫", "0"}, // mended: never a lone "-"
    {"9 - 1 2 . 5 = ⌫", "-3."},
    {"3 - 5 = ⌫ + 1 =", "1"},
    {"5 + 3 = =", "8"},
    {"1 2 + 3 C", "0"},
    {"1 2 + 3 C 4 =", "4"},
    {"8 M+ MR", "8", "8.00"}, // mended: MR shows "8", not "8.0"
    {"8 M+ MR 5", "85", "8.00"},
    {"1 0 0 / 3 = M+", "33.3333333333", "33.33"},
    {"5 M- M-", "5", "-10.00"},
    {"5 0 + M+", "50", "50.00"}, // mended: M+ takes the shown operand
    {"7 / 0 = M+", "Ошибка", "0"},
    {"5 M+ MC", "5", "0"},
    {"MR", "0"},
};

// For example, "5 + 3 * 2 =" gives 16 because "*" first completes 5 + 3 = 8, which is then
// doubled; with operator precedence it would be 11.
TEST_F(CalculatorTest, KeypadGivesTheResultsOfTheTable)
{
    for (const Case &item : cases) {
        SCOPED_TRACE(item.sequence);
        // C does not touch the memory, so MC is needed as well, or the 8 stored by one row would
        // show up in the next.
        click_sequence(QStringLiteral("C MC"));
        click_sequence(QString::fromUtf8(item.sequence));
        EXPECT_EQ(display->text(), QString::fromUtf8(item.display));
        EXPECT_EQ(memory->text(), QString::fromUtf8(item.memory));
    }
}

TEST_F(CalculatorTest, KeyboardGivesTheSameResults)
{
    for (const Case &item : cases) {
        SCOPED_TRACE(item.sequence);
        type_sequence(QStringLiteral("C MC"));
        type_sequence(QString::fromUtf8(item.sequence));
        EXPECT_EQ(display->text(), QString::fromUtf8(item.display));
        EXPECT_EQ(memory->text(), QString::fromUtf8(item.memory));
    }
}

TEST_F(CalculatorTest, KeysReachTheCalculatorWhateverWasClickedLast)
{
    // Clicks on the keypad, then the keyboard: Enter is "=", not a second
    // press of the last clicked button, and typed digits are not lost.
    click_sequence(QStringLiteral("1 2 + 7"));
    // Key_Enter belongs to the numeric pad; the table run sends Key_Return, so both keys are
    // covered.
    press(Qt::Key_Enter);
    EXPECT_EQ(display->text(), QStringLiteral("19"));

    click_sequence(QStringLiteral("C 4"));
    press(Qt::Key_2, QStringLiteral("2"));
    // The comma has to act as the decimal point: 4 clicked, then 2 , 5 typed reads 42.5, and "="
    // without an operator leaves the number as it is.
    press(Qt::Key_Comma, QStringLiteral(","));
    press(Qt::Key_5, QStringLiteral("5"));
    press(Qt::Key_Equal, QStringLiteral("="));
    EXPECT_EQ(display->text(), QStringLiteral("42.5"));

    // findChildren goes through nested widgets too. A single control that accepted focus could
    // take the keys after a click and keep them from the calculator.
    for (QWidget *control : dialog->findChildren<QWidget *>()) {
        EXPECT_EQ(control->focusPolicy(), Qt::NoFocus) << control->objectName().toStdString();
    }
    EXPECT_TRUE(display->isReadOnly());
}

TEST_F(CalculatorTest, EscapeClearsLikeCAndLeavesTheWindowAndTheMemory)
{
    // Leaves 9 in the memory and 9 + 4 unfinished. If Escape kept the pending addition, "2 ="
    // below would give 11 and not 2.
    click_sequence(QStringLiteral("9 M+ + 4"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(display->text(), QStringLiteral("0"));
    EXPECT_EQ(memory->text(), QStringLiteral("9.00"));
    // Nothing is pending any more.
    click_sequence(QStringLiteral("2 ="));
    EXPECT_EQ(display->text(), QStringLiteral("2"));
}

TEST_F(CalculatorTest, ResultsAreShownWithoutNoiseAndOverflowIsAnError)
{
    EXPECT_EQ(Calculator::format_number(1234567.89 + 0.01), QStringLiteral("1234567.9"));
    EXPECT_EQ(Calculator::format_number(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(Calculator::format_number(-2.5), QStringLiteral("-2.5"));
    EXPECT_EQ(Calculator::format_number(1e20), QStringLiteral("100000000000000000000"));
    EXPECT_EQ(Calculator::format_number(-0.0), QStringLiteral("0"));
    EXPECT_EQ(Calculator::format_number(std::numeric_limits<double>::infinity()), QString());

    // 31 factors of about 1e10: the last product is beyond the range of a double.
    click_sequence(QStringLiteral("9 9 9 9 9 9 9 9 9 9"));
    for (int step = 0; step < 30; ++step) {
        click_sequence(QStringLiteral("* 9 9 9 9 9 9 9 9 9 9"));
    }
    click_sequence(QStringLiteral("="));
    EXPECT_EQ(display->text(), QStringLiteral("Ошибка"));
    click_sequence(QStringLiteral("2 + 2 ="));
    EXPECT_EQ(display->text(), QStringLiteral("4"));
}

TEST(CalculatorWindowTest, IsAPlainWindowOfFixedSizeWithMinimiseAndClose)
{
    CalculatorDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Калькулятор"));
    EXPECT_EQ(dialog.size(), QSize(267, 367));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(dialog.isModal());
}

class CalculatorWindowOpeningTest : public ToolWindowTest
{
protected:
    static QString display_of(CalculatorDialog *dialog)
    {
        return dialog->findChild<QLineEdit *>(QStringLiteral("display"))->text();
    }
};

TEST_F(CalculatorWindowOpeningTest, AtMostOneWindowWhichKeepsItsStateUntilClosed)
{
    open_window();
    press_shortcut(Qt::Key_K);
    const QList<CalculatorDialog *> open = shown<CalculatorDialog>();
    ASSERT_EQ(open.size(), 1);
    CalculatorDialog *calculator = open.first();
    click(*calculator, "digit_4");
    // M+ leaves the entry open, so the 2 is appended to the 4 and the display reads 42. It also
    // puts 4 in the memory, which a new window must not inherit.
    click(*calculator, "memory_add_button");
    click(*calculator, "digit_2");

    // Ctrl+K and the menu item bring the same window back, restored when minimised.
    calculator->showMinimized();
    press_shortcut(Qt::Key_K);
    EXPECT_FALSE(calculator->isMinimized());
    QAction *item = nullptr;
    for (QAction *action : window->findChild<QMenu *>(QStringLiteral("service_menu"))->actions()) {
        if (action->text() == QStringLiteral("Калькулятор")) {
            item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
    // Compares pointers, so a second window, or a replacement with the same contents, would fail.
    ASSERT_EQ(shown<CalculatorDialog>(), open);
    EXPECT_EQ(display_of(calculator), QStringLiteral("42"));

    // Closed, it is gone; the next one starts with "0" and an empty memory.
    calculator->close();
    // Lets the close take effect before the next shortcut. From here on the old pointer must not
    // be used.
    QApplication::processEvents();
    press_shortcut(Qt::Key_K);
    const QList<CalculatorDialog *> reopened = shown<CalculatorDialog>();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(display_of(reopened.first()), QStringLiteral("0"));
    EXPECT_EQ(reopened.first()->findChild<QLabel *>(QStringLiteral("memory_label"))->text(), QStringLiteral("0"));
    // findChildren also returns hidden dialogs, so a count of 1 shows that the closed calculator
    // is no longer a child of the main window.
    EXPECT_EQ(window->findChildren<CalculatorDialog *>().size(), 1);
}

} // namespace
