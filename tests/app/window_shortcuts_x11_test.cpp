/*
 * Checks that the main window's keyboard shortcuts work while an input field has the focus, since
 * such fields handle keys themselves. Each check activates the window, focuses a field, sends the
 * key to the focused widget and then looks for the result: a dialog, a tool window, a print
 * preview or a changed tab. Real focus is needed, so the fixture supplies an X11 window and
 * focus() must succeed before press() is called.
 */
#include "app/main_window.h"
#include "tests/support/widget_driver.h"
#include "tests/support/x11_window_fixture.h"
#include "tools/calculator_dialog.h"
#include "tools/calendar_dialog.h"
#include "tools/help_tab.h"
#include "views/fleet/driver_dialog.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/money/expense_dialog.h"
#include "views/money/income_dialog.h"
#include "views/money/tax_dialog.h"
#include "views/overview/overview_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

namespace {

using widget_driver::drive_dialog;

// Adds the steps common to the shortcut tests on top of the fixture's window and prompt.
class WindowShortcutsTest : public X11WindowFixture
{
protected:
    // Gives `field` the focus in the active main window.
    void focus(QWidget *field)
    {
        // An ASSERT in a helper ends just that helper, so its failure has to be passed on here;
        // callers wrap focus() the same way.
        ASSERT_NO_FATAL_FAILURE(activate(*window));
        field->setFocus(Qt::OtherFocusReason);
        // Focus can arrive through the event loop, so it is waited for rather than checked at
        // once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }));
    }

    // The key as the user presses it: to the focused widget.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Needs a focused widget, so focus() has to come first. Sending the key there, not to the
        // window, gives the field its chance to claim it.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    bool opens_expense_dialog()
    {
        // The second function does nothing because it matters only whether the dialog opened.
        return drive_dialog<ExpenseDialog>([&] { press(Qt::Key_E, Qt::ControlModifier); }, [](ExpenseDialog &) {})
            .opened;
    }

    // Searches the main window's children at any depth, so a tool window is counted only if the
    // main window is among its parents.
    template <typename Window> int shown() const
    {
        int count = 0;
        for (Window *candidate : window->findChildren<Window *>()) {
            count += candidate->isVisible() ? 1 : 0;
        }
        return count;
    }

    QDateEdit *period_start() const
    {
        const QList<QDateEdit *> dates = window->overview_tab()->findChildren<QDateEdit *>();
        EXPECT_FALSE(dates.isEmpty());
        // value(0) gives null for an empty list instead of failing, and the caller asserts on
        // that.
        return dates.value(0);
    }
};

TEST_F(WindowShortcutsTest, EveryWindowShortcutWorksFromADateField)
{
    QDateEdit *date = period_start();
    ASSERT_NE(date, nullptr);
    // Kept to show at the end that none of the keys changed the date.
    const QDate shown_date = date->date();
    struct Case
    {
        const char *keys;
        Qt::Key key;
        const QMetaObject *dialog;
    };
    const Case record_dialogs[] = {
        {"Ctrl+N", Qt::Key_N, &VehicleDialog::staticMetaObject},
        {"Ctrl+D", Qt::Key_D, &DriverDialog::staticMetaObject},
        {"Ctrl+I", Qt::Key_I, &IncomeDialog::staticMetaObject},
        {"Ctrl+E", Qt::Key_E, &ExpenseDialog::staticMetaObject},
        {"Ctrl+T", Qt::Key_T, &TaxDialog::staticMetaObject},
    };
    for (const Case &c : record_dialogs) {
        SCOPED_TRACE(c.keys);
        // Repeated for each key, because the dialog before it took the focus away.
        ASSERT_NO_FATAL_FAILURE(focus(date));
        // Stays empty if no dialog opens, so the class name comparison then fails.
        QString opened;
        drive_dialog<QDialog>([&] { press(c.key, Qt::ControlModifier); },
                              [&](QDialog &dialog) { opened = QLatin1String(dialog.metaObject()->className()); });
        EXPECT_EQ(opened, QLatin1String(c.dialog->className()));
    }

    ASSERT_NO_FATAL_FAILURE(focus(date));
    press(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(shown<CalculatorDialog>(), 1);
    // The calculator is still open, so the main window has to be activated again before the next
    // key.
    ASSERT_NO_FATAL_FAILURE(focus(date));
    press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(shown<CalendarDialog>(), 1);

    // Ctrl+P: the print preview of the overview, the tab the field is on.
    ASSERT_NO_FATAL_FAILURE(focus(date));
    press(Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("preview"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("📊 Обзор"));
    // Emptied so that the last check of this test sees just what came after the preview.
    prompt->clear();

    ASSERT_NO_FATAL_FAILURE(focus(date));
    press(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(window->tab_widget()->currentWidget(), window->findChild<HelpTab *>(QStringLiteral("help_tab")));
    // The keys went to the window, not into the field.
    EXPECT_EQ(date->date(), shown_date);
    EXPECT_TRUE(prompt->shown().isEmpty());
}

TEST_F(WindowShortcutsTest, CtrlEWorksFromLineSpinAndComboFields)
{
    // Fields of every kind placed in the window itself.
    auto *line = new QLineEdit(QStringLiteral("текст"));
    auto *spin = new QSpinBox;
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItem(QStringLiteral("А001АА77"));
    // The casts give the list one element type; three different pointer types would not compile
    // here.
    for (QWidget *field : {static_cast<QWidget *>(line), static_cast<QWidget *>(spin), static_cast<QWidget *>(combo)}) {
        // The status bar takes ownership of the field, so the test does not delete it.
        window->status_bar()->addPermanentWidget(field);
    }
    for (QWidget *field : {static_cast<QWidget *>(line), static_cast<QWidget *>(spin), static_cast<QWidget *>(combo)}) {
        SCOPED_TRACE(field->metaObject()->className());
        ASSERT_NO_FATAL_FAILURE(focus(field));
        EXPECT_TRUE(opens_expense_dialog());
    }
    // A key the field claims that is no window shortcut stays the field's.
    ASSERT_NO_FATAL_FAILURE(focus(line));
    // Clears any selection first, so that the selected text checked below can come from Ctrl+A
    // alone.
    line->deselect();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(line->selectedText(), QStringLiteral("текст"));
}

} // namespace
