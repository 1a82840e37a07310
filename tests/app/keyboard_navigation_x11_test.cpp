/*
 * Sends simulated key presses to the main window under X11 and checks where focus, row selection
 * and the current tab end up. Each test starts with two incomes stored, the incomes tab in front
 * and the keyboard taken by the window. A key goes to whichever widget holds focus at that moment,
 * so the tests set focus, wait until it has arrived and then press. Results are read back from the
 * widgets, the scripted prompt and the database.
 */
#include "app/main_window.h"
#include "tests/support/widget_driver.h"
#include "tests/support/x11_window_fixture.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"
#include "views/overview/overview_tab.h"
#include "views/record_table.h"

#include <QApplication>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace widget_driver;

// isAncestorOf() is false for the widget itself, hence the separate equality test. The result is
// false when no widget of the application has focus.
bool has_focus_in(const QWidget *widget)
{
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// The assertion returns from this helper alone: with nothing focused no key is sent, the test is
// marked failed, and the caller runs on unless it checks.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

class KeyboardNavigationTest : public X11WindowFixture
{
protected:
    void SetUp() override
    {
        X11WindowFixture::SetUp();
        // A fatal assertion in the base SetUp() leaves just that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure()) {
            return;
        }
        for (const char *date : {"2024-03-10", "2024-03-12"}) {
            db->add_income({{QStringLiteral("date"), QString::fromLatin1(date)},
                            {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                            {QStringLiteral("amount"), 1000.0}});
        }
        window->tab_widget()->setCurrentWidget(window->incomes_tab());
        // Found by object name; the tab owns the table, so the pointer is valid as long as the
        // window is.
        table = child<QTableWidget>(*window->incomes_tab(), "incomes_table");
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 2);
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    }

    // Focus on the field before the table, then Tab into it.
    void tab_into_table()
    {
        QWidget *before = table->previousInFocusChain();
        // Walks backwards past widgets that Tab would skip: those without Tab focus, hidden or
        // disabled. The focus chain is a ring, so coming back to the table means that no such
        // field exists, and the assertion after the loop reports it.
        while (before != table &&
               !(before->focusPolicy() & Qt::TabFocus && before->isVisible() && before->isEnabled())) {
            before = before->previousInFocusChain();
        }
        ASSERT_NE(before, table);
        // A reason other than Tab keeps this step apart from the key press below, which is the one
        // that must enter the table.
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(before); }));
        press(Qt::Key_Tab);
        ASSERT_TRUE(has_focus_in(table));
    }

    QTableWidget *table = nullptr;
};

TEST_F(KeyboardNavigationTest, TabIntoAListChoosesARowSoTheKeysActAtOnce)
{
    // No row chosen: Tab chooses the first, and F2 edits it at once.
    ASSERT_EQ(record_table::selected_row(table), -1);
    ASSERT_NO_FATAL_FAILURE(tab_into_table());
    EXPECT_EQ(record_table::selected_row(table), 0);
    DialogRun run =
        drive_dialog<IncomeDialog>([] { press(Qt::Key_F2); },
                                   [](IncomeDialog &dialog) {
                                       EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать доход"));
                                       dialog.reject();
                                   });
    // The checks inside the second callback run only if a dialog appeared, so this line is what
    // catches F2 doing nothing.
    EXPECT_TRUE(run.opened);

    // A current row without a choice: Tab chooses that row, and Delete asks about it.
    ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    table->clearSelection();
    // NoUpdate moves the current index without selecting anything, which gives the wanted state:
    // current row 1, selected row -1.
    table->selectionModel()->setCurrentIndex(table->model()->index(1, 1), QItemSelectionModel::NoUpdate);
    ASSERT_EQ(record_table::selected_row(table), -1);
    ASSERT_NO_FATAL_FAILURE(tab_into_table());
    EXPECT_EQ(record_table::selected_row(table), 1);
    // Earlier messages are dropped so that the size of 1 below counts the delete question alone.
    prompt->clear();
    prompt->answer_question(QMessageBox::Yes);
    press(Qt::Key_Delete);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);
    // Row 1 held the income of 2024-03-10, since the list puts the newest first; the one left is
    // therefore 2024-03-12.
    EXPECT_EQ(scalar(QStringLiteral("SELECT date FROM incomes")).toString(), QStringLiteral("2024-03-12"));
}

TEST_F(KeyboardNavigationTest, CtrlTabSwitchesTabsFromAnyField)
{
    QTabWidget *tabs = window->tab_widget();
    const int incomes = tabs->indexOf(window->incomes_tab());
    // QDateEdit uses plain Tab itself to step through its date sections, so it is a useful check
    // that the Ctrl combination still reaches the tabs.
    QWidget *fields[] = {child<QDateEdit>(*window->incomes_tab(), "income_start_date"), table};
    for (QWidget *field : fields) {
        ASSERT_NE(field, nullptr);
        SCOPED_TRACE(field->objectName().toStdString());
        tabs->setCurrentIndex(incomes);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(field); }));
        press(Qt::Key_Tab, Qt::ControlModifier);
        // The plus and minus one hold because the incomes tab is neither first nor last; at either
        // end the index would wrap round.
        EXPECT_EQ(tabs->currentIndex(), incomes + 1);
        // The switch hid the field, so both the tab and the focus must be put back before the
        // opposite direction is tried.
        tabs->setCurrentIndex(incomes);
        field->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(field); }));
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so the simulated
        // press has the same form.
        press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(tabs->currentIndex(), incomes - 1);
    }
    // From the overview's date field, past the last tab round to the first.
    tabs->setCurrentIndex(0);
    QDateEdit *overview_date = window->overview_tab()->start_date_edit();
    overview_date->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(overview_date); }));
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(tabs->currentIndex(), tabs->count() - 1);
}

TEST_F(KeyboardNavigationTest, AltAndTheUnderlinedLetterOpensAMenu)
{
    struct Case
    {
        char16_t letter;
        const char *menu;
        const char *title;
    };
    // Two titles begin with С, so the help menu answers to П, its second letter.
    const Case cases[] = {
        {u'Ф', "file_menu", "Файл"}, {u'С', "service_menu", "Сервис"}, {u'П', "help_menu", "Справка"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.menu);
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
        auto *menu = window->findChild<QMenu *>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr);
        // A Cyrillic key as a Russian layout gives it: the capital's code, the small letter's text.
        const QChar letter(c.letter);
        // sendKeyEvent() takes the key code and the text separately, which keyClick() does not.
        // For the file menu the code is 0x0424 (Ф) and the text is "ф".
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), static_cast<Qt::Key>(letter.unicode()),
                            QString(letter.toLower()), Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
        // The bar shows the title itself, its letter underlined.
        EXPECT_EQ(menu->title().remove(QLatin1Char('&')), QString::fromUtf8(c.title));
        menu->close();
        // An open popup takes keyboard input, so the next case must not start until this menu is
        // gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));
    }
}

} // namespace
