/*
 * Real key events go to whichever widget holds the keyboard focus, and the tests then check which
 * date the program took from them. A tax dialog, a pair of salary period fields and a filter on
 * the incomes tab are driven this way, with the result read from the database, the dialog or the
 * field. The window or dialog has to take the keyboard before anything is typed, because the key
 * helpers look up the focused widget anew on each call. The tax tests share one routine that fills
 * in the whole dialog and reports whether it closed.
 */
#include "app/main_window.h"
#include "tests/support/widget_driver.h"
#include "tests/support/x11_window_fixture.h"
#include "views/money/incomes_tab.h"
#include "views/money/salary_period_dialog.h"
#include "views/money/tax_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace widget_driver;

// Focus on a child counts as well, since a date field holds a line edit inside it. With nothing
// focused the answer is false; otherwise the widget passed in must not be null.
bool has_focus_in(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// The target is looked up per call, so after a Tab the next key lands in the next field. Without
// focus the assertion fails and returns from this helper only; the caller runs on.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

// Types into the widget focused at the moment of the call, under the same rule as press().
void type_here(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    type_text(focused, text);
}

class DateTypingTest : public X11WindowFixture
{
protected:
    void SetUp() override
    {
        X11WindowFixture::SetUp();
        // A fatal assertion in the base SetUp() returns only from that function, so it has to be
        // checked here before window is dereferenced.
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    }

    // A tax of 1 500 ₽ whose date is typed key by key into the dialog's first
    // field, then Tab, the amount and Enter on OK; whether the dialog closed.
    bool add_tax_typing_date(const std::function<void(QDateEdit *)> &type_date, QString *date_text_after = nullptr)
    {
        // Stays false if an assertion leaves the dialog callback early, so an unfinished run never
        // counts as a saved tax.
        bool closed = false;
        // ASSERT macros expand to a plain return, which does not compile in a function returning
        // bool; the void lambda gives them a place to return from.
        [this] {
            ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
        }();
        // The first callable opens the dialog with Ctrl+T, the second works in it once it is
        // there.
        const DialogRun run = drive_dialog<TaxDialog>([] { press(Qt::Key_T, Qt::ControlModifier); },
                                                      [&](TaxDialog &dialog) {
                                                          ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
                                                          auto *date = child<QDateEdit>(dialog, "date");
                                                          auto *kind = child<QComboBox>(dialog, "tax_type");
                                                          auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                                          ASSERT_TRUE(date && kind && amount);
                                                          ASSERT_TRUE(has_focus_in(date));
                                                          // A combo box reacts to typed characters by picking
                                                          // a matching item, so a key spilling over from the
                                                          // date would show up as a changed text.
                                                          const QString kind_before = kind->currentText();
                                                          type_date(date);
                                                          // Tab leaves the date at once and carries nothing into the
                                                          // next field.
                                                          press(Qt::Key_Tab);
                                                          EXPECT_TRUE(has_focus_in(kind));
                                                          EXPECT_EQ(kind->currentText(), kind_before);
                                                          press(Qt::Key_Tab);
                                                          ASSERT_TRUE(has_focus_in(amount));
                                                          // Selecting everything first makes the typed 1500
                                                          // replace the amount shown instead of being inserted
                                                          // into it.
                                                          press(Qt::Key_A, Qt::ControlModifier);
                                                          type_here(QStringLiteral("1500"));
                                                          auto *ok = child<QPushButton>(dialog, "ok_button");
                                                          // Focus is moved to OK explicitly, so Return is
                                                          // pressed on the button and not in the amount field.
                                                          ok->setFocus(Qt::TabFocusReason);
                                                          press(Qt::Key_Return);
                                                          closed = !dialog.isVisible();
                                                          // Taken from the inner line edit while the dialog
                                                          // still exists: the text is what the user sees,
                                                          // whereas date() would return a parsed value.
                                                          if (date_text_after) {
                                                              *date_text_after = date->findChild<QLineEdit *>()->text();
                                                          }
                                                      });
        EXPECT_TRUE(run.opened);
        return closed;
    }

    // The largest id is the latest tax, which lets a test save several in a row. A refused save
    // would leave the previous row in this place, so callers also check that the dialog closed.
    QVariant last_tax_date() { return scalar(QStringLiteral("SELECT date FROM taxes ORDER BY id DESC LIMIT 1")); }
};

TEST_F(DateTypingTest, ADateTypedKeyByKeyIsTheDateStored)
{
    struct Case
    {
        const char *typed;
        const char *stored;
    };
    // Dots may be left out, day and month may have one digit, and a two-digit year falls in the
    // 2000s: 201226 splits into 20, 12 and 26 and is stored as 2026-12-20.
    const Case cases[] = {
        {"20.12.2026", "2026-12-20"}, {"20122026", "2026-12-20"}, {"20.12.26", "2026-12-20"},
        {"1.2.2026", "2026-02-01"},   {"201226", "2026-12-20"},   {"31.12.2026", "2026-12-31"},
    };
    for (const Case &c : cases) {
        // Forgets messages from the previous case, so the emptiness check below speaks for this
        // one alone.
        prompt->clear();
        EXPECT_TRUE(add_tax_typing_date([&](QDateEdit *) { type_here(QString::fromLatin1(c.typed)); })) << c.typed;
        EXPECT_EQ(last_tax_date().toString(), QString::fromLatin1(c.stored)) << c.typed;
        EXPECT_TRUE(prompt->shown().isEmpty()) << c.typed;
    }
}

TEST_F(DateTypingTest, TheDayTypedAloneKeepsTheMonthAndYearShown)
{
    // Filled in before the first key is pressed, because typing changes the field. If it showed
    // 15.03.2024, the expected row would be 2024-03-07.
    QDate shown;
    EXPECT_TRUE(add_tax_typing_date([&](QDateEdit *date) {
        shown = date->date();
        type_here(QStringLiteral("7"));
    }));
    EXPECT_EQ(last_tax_date().toString(), QDate(shown.year(), shown.month(), 7).toString(Qt::ISODate));
}

TEST_F(DateTypingTest, AfterAClickTheKeysStartANewDate)
{
    EXPECT_TRUE(add_tax_typing_date([](QDateEdit *date) {
        // A click on the year puts the cursor there, with no part selected.
        QLineEdit *line = date->findChild<QLineEdit *>();
        // The point lies 8 pixels in from the right edge, at half height.
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(line->width() - 8, line->height() / 2));
        // Confirms that the click left no selection; otherwise the typed date could simply
        // overwrite selected text and the case would prove nothing.
        ASSERT_FALSE(line->hasSelectedText());
        type_here(QStringLiteral("20.12.2026"));
    }));
    EXPECT_EQ(last_tax_date().toString(), QStringLiteral("2026-12-20"));
}

TEST_F(DateTypingTest, APastedDateIsTheDateStored)
{
    // Both the dotted form and the ISO form must give the same stored date.
    for (const char *pasted : {"20.12.2026", "2026-12-20"}) {
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        EXPECT_TRUE(add_tax_typing_date([](QDateEdit *) { press(Qt::Key_V, Qt::ControlModifier); })) << pasted;
        EXPECT_EQ(last_tax_date().toString(), QStringLiteral("2026-12-20")) << pasted;
    }
}

TEST_F(DateTypingTest, ADateThatCannotBeReadIsRefusedNamingItsFieldAndKeptAsTyped)
{
    // February has no 31st, 202 is an incomplete year, and 2012 could be a day with a month or a
    // year alone, so none of them may be turned into a date.
    for (const char *typed : {"31.02.2026", "20.12.202", "2012"}) {
        prompt->clear();
        QString kept;
        EXPECT_FALSE(add_tax_typing_date([&](QDateEdit *) { type_here(QString::fromLatin1(typed)); }, &kept)) << typed;
        // Neither replaced by another date nor cleared: the user mends what was typed.
        EXPECT_EQ(kept, QString::fromLatin1(typed));
        // Fatal, because last() below needs a message to return.
        ASSERT_EQ(prompt->shown().size(), 1) << typed;
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        // The message has to carry both the field's label and the rejected text, so the user knows
        // what to correct and where.
        EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("«Дата уплаты»"))) << prompt->last().text.toStdString();
        EXPECT_TRUE(prompt->last().text.contains(QString::fromLatin1(typed))) << prompt->last().text.toStdString();
        // Holds for the whole loop, since no case may save a row.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toLongLong(), 0) << typed;
    }
}

TEST_F(DateTypingTest, AFilterDateTypedIsTheFilterAndOneThatCannotBeReadShowsTheDateAgain)
{
    // The tab must be the current one first: a widget on a hidden page cannot receive focus.
    window->tab_widget()->setCurrentWidget(window->incomes_tab());
    auto *start = child<QDateEdit>(*window->incomes_tab(), "income_start_date");
    ASSERT_NE(start, nullptr);
    ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    start->setFocus(Qt::TabFocusReason);
    // Focus may arrive only after events are processed, so the test waits for it instead of
    // checking once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(start); }));
    type_here(QStringLiteral("01.12.2023"));
    press(Qt::Key_Tab);
    EXPECT_FALSE(has_focus_in(start));
    EXPECT_EQ(start->date(), QDate(2023, 12, 1));

    // No OK to refuse it: the field shows the date it filters by again.
    start->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(start); }));
    type_here(QStringLiteral("31.02.2024"));
    press(Qt::Key_Tab);
    // The earlier date survives the impossible 31.02.2024; the text is compared separately because
    // it could still show the rejected input while date() is right.
    EXPECT_EQ(start->date(), QDate(2023, 12, 1));
    EXPECT_EQ(start->findChild<QLineEdit *>()->text(), QStringLiteral("01.12.2023"));
}

TEST_F(DateTypingTest, TheSalaryPeriodIsTheOneTyped)
{
    // Remains empty unless the dialog is accepted, so a cancelled dialog fails the comparisons at
    // the end.
    Record dates;
    const DialogRun run = drive_dialog<SalaryPeriodDialog>(
        [&] {
            // The dialog lives on this lambda's stack and exec() blocks, so the typing below runs
            // inside that call and the dates are copied out before the dialog is destroyed.
            SalaryPeriodDialog dialog(window.get());
            if (dialog.exec() == QDialog::Accepted) {
                dates = dialog.get_dates();
            }
        },
        [](SalaryPeriodDialog &dialog) {
            ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
            ASSERT_TRUE(has_focus_in(child<QDateEdit>(dialog, "start_date")));
            type_here(QStringLiteral("01.12.2026"));
            press(Qt::Key_Tab);
            ASSERT_TRUE(has_focus_in(child<QDateEdit>(dialog, "end_date")));
            type_here(QStringLiteral("31.12.2026"));
            // Return is pressed in the end date field itself, so the date just typed must be taken
            // over before the dialog accepts.
            press(Qt::Key_Return);
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(dates.value(QStringLiteral("start_date")).toString(), QStringLiteral("2026-12-01"));
    EXPECT_EQ(dates.value(QStringLiteral("end_date")).toString(), QStringLiteral("2026-12-31"));
}

} // namespace
