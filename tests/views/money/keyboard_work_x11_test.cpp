/*
 * Works the main window and its dialogs under X11 with key presses alone. Keys go to whatever
 * widget holds the focus at that moment, so a wrong tab order or a wrong starting field shows up
 * as a failed check or as text in the wrong place. take_keyboard has to run for a dialog once it
 * opens, and for the main window again after a dialog closes, before the next key is sent. Results
 * are read from the database, the table and the recorded prompts.
 */
#include "app/main_window.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tests/support/x11_window_fixture.h"
#include "views/fleet/driver_dialog.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"
#include "views/record_table.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

namespace {

using namespace widget_driver;
using widget_reading::cell;

// Whether the keyboard focus is in `widget` (an editable combo or a spin box
// hands it to its line edit).
bool has_focus_in(const QWidget *widget)
{
    // isAncestorOf does not count the widget itself, hence the separate comparison. With no focus
    // widget at all the answer is false.
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// Presses `key` where the keyboard focus is.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Looked up anew for each key, because the previous one may have moved the focus. Without a
    // focus widget the assertion ends this helper before anything is sent.
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key, modifiers);
}

void type_here(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    type_text(focused, text);
}

// Tab, as often as it takes (at most `limit` times), until the focus is in `target`.
void tab_to(const QWidget *target, int limit = 8)
{
    // Presses nothing when the focus is already in the target. The limit ends the walk when Tab
    // never gets there, and the assertion then names the target.
    for (int step = 0; step < limit && !has_focus_in(target); ++step) {
        press(Qt::Key_Tab);
    }
    ASSERT_TRUE(has_focus_in(target)) << target->objectName().toStdString();
}

// Starts each test on the incomes page with the main window holding the keyboard. Shortcuts can
// therefore be pressed at once, without a click.
class KeyboardWorkTest : public X11WindowFixture
{
protected:
    void SetUp() override
    {
        X11WindowFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check keeps
        // the lines below from using a window that was not set up.
        if (HasFatalFailure()) {
            return;
        }
        // The page has to be in front, since a table on a hidden tab cannot take the keyboard
        // focus.
        window->tab_widget()->setCurrentWidget(window->incomes_tab());
        tab = window->incomes_tab();
        table = child<QTableWidget>(*tab, "incomes_table");
        ASSERT_TRUE(tab && table);
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    }

    // Gives the dialog the keyboard before act sends its keys. If that fails, the assertion leaves
    // the lambda and act is not run.
    DialogRun on_income_dialog(const std::function<void()> &open, const std::function<void(IncomeDialog &)> &act)
    {
        return widget_driver::drive_dialog<IncomeDialog>(open, [&act](IncomeDialog &dialog) {
            ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
            act(dialog);
        });
    }

    // Back in the main window, the focus in the table (as Tab from the
    // buttons would put it).
    void focus_table()
    {
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
        table->setFocus(Qt::TabFocusReason);
        // Under X11 the focus may arrive with a later event, so the helper waits for it instead of
        // checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return has_focus_in(table); }));
    }

    IncomesTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

// Takes a single income through its whole life: added, edited and deleted, with cancelled steps in
// between. Each part needs the row the earlier parts left, so they cannot be reordered.
TEST_F(KeyboardWorkTest, AnIncomeIsAddedEditedAndDeletedWithTheKeyboardAlone)
{
    // Ctrl+I, the cursor in the first field, Tab through the fields, Enter saves.
    DialogRun run = on_income_dialog([] { press(Qt::Key_I, Qt::ControlModifier); },
                                     [](IncomeDialog &dialog) {
                                         auto *date = child<QDateEdit>(dialog, "date");
                                         auto *kind = child<QComboBox>(dialog, "income_type");
                                         auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                                         auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                         auto *description = child<QTextEdit>(dialog, "description");
                                         // Checked before any key is sent, so the dialog itself
                                         // has to put the cursor here.
                                         EXPECT_TRUE(has_focus_in(date));
                                         // Every field is named by its label, the editable kind included.
                                         EXPECT_EQ(kind->accessibleName(), QStringLiteral("Тип дохода"));
                                         EXPECT_EQ(vehicle->accessibleName(), QStringLiteral("ТС"));
                                         EXPECT_EQ(amount->accessibleName(), QStringLiteral("Сумма"));
                                         EXPECT_EQ(description->accessibleName(), QStringLiteral("Описание"));

                                         ASSERT_NO_FATAL_FAILURE(tab_to(amount));
                                         // Selecting the old content makes the typed text replace
                                         // it. The comma is the decimal separator, so 15000,5 is
                                         // stored as 15000.5.
                                         press(Qt::Key_A, Qt::ControlModifier);
                                         type_here(QStringLiteral("15000,5"));
                                         press(Qt::Key_Tab);
                                         EXPECT_TRUE(has_focus_in(description));
                                         type_here(QStringLiteral("Рейс"));
                                         // Tab leaves the multi-line field instead of typing a tab.
                                         press(Qt::Key_Tab);
                                         EXPECT_FALSE(has_focus_in(description));
                                         EXPECT_EQ(description->toPlainText(), QStringLiteral("Рейс"));
                                         // The focus goes on to the button first, because Enter
                                         // inside the multi-line field would start a new line.
                                         ASSERT_NO_FATAL_FAILURE(tab_to(child<QPushButton>(dialog, "ok_button")));
                                         press(Qt::Key_Return);
                                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT amount FROM incomes")).toDouble(), 15000.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT description FROM incomes")).toString(), QStringLiteral("Рейс"));

    // Esc cancels an add.
    ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    // The count stays at one afterwards, so the cancelled dialog has stored nothing.
    run =
        on_income_dialog([] { press(Qt::Key_I, Qt::ControlModifier); }, [](IncomeDialog &) { press(Qt::Key_Escape); });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);

    // Into the table, Space picks the row under the cursor, Enter edits it; the amount
    // shows grouped as in the table.
    ASSERT_NO_FATAL_FAILURE(focus_table());
    press(Qt::Key_Space);
    ASSERT_EQ(record_table::selected_row(table), 0);
    // The same Enter key that saves in a dialog opens the editor from the table; the window title
    // tells this from an add.
    run = on_income_dialog([] { press(Qt::Key_Return); },
                           [](IncomeDialog &dialog) {
                               auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                               EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать доход"));
                               // Reads the line edit inside the spin box, since value() would show
                               // neither the currency sign nor the grouping.
                               EXPECT_EQ(amount->findChild<QLineEdit *>()->text(), QStringLiteral("₽ 15 000,50"));
                               EXPECT_TRUE(has_focus_in(child<QDateEdit>(dialog, "date")));
                               ASSERT_NO_FATAL_FAILURE(tab_to(amount));
                               press(Qt::Key_A, Qt::ControlModifier);
                               // Typed with grouping spaces, which the field has to accept: the
                               // stored value is 1234567.25. Enter is then pressed in the amount
                               // field itself and has to save without a walk to the button.
                               type_here(QStringLiteral("1 234 567,25"));
                               press(Qt::Key_Return);
                           });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT amount FROM incomes")).toDouble(), 1234567.25);
    EXPECT_EQ(cell(table, 0, 4), QStringLiteral("1 234 567,25 ₽"));

    // F2 edits as well; Esc leaves the record as it was.
    ASSERT_NO_FATAL_FAILURE(focus_table());
    run = on_income_dialog([] { press(Qt::Key_F2); }, [](IncomeDialog &) { press(Qt::Key_Escape); });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    // Tab leaves the table and keeps the chosen row.
    ASSERT_NO_FATAL_FAILURE(focus_table());
    // By default QTableView uses Tab to move to the next cell, which would hold the keyboard user
    // inside the table.
    press(Qt::Key_Tab);
    EXPECT_FALSE(has_focus_in(table));
    EXPECT_EQ(record_table::selected_row(table), 0);

    // Delete asks first; No keeps the income, Yes deletes it.
    ASSERT_NO_FATAL_FAILURE(focus_table());
    prompt->clear();
    prompt->answer_question(QMessageBox::No);
    press(Qt::Key_Delete);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);
    // The focus and the chosen row have to survive the refusal, as the second Delete is pressed
    // without going back to the table.
    prompt->answer_question(QMessageBox::Yes);
    press(Qt::Key_Delete);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 0);
    EXPECT_EQ(table->rowCount(), 0);
}

// Both shortcuts are pressed while the incomes page is in front, so they have to work from a page
// other than the one that lists vehicles or drivers.
TEST_F(KeyboardWorkTest, TheVehicleAndDriverDialogsOpenWithTheCursorInTheirFirstField)
{
    const DialogRun vehicle = widget_driver::drive_dialog<VehicleDialog>(
        [] { press(Qt::Key_N, Qt::ControlModifier); },
        [](VehicleDialog &dialog) {
            ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
            EXPECT_TRUE(has_focus_in(child<QLineEdit>(dialog, "license_plate")));
            // The first keystrokes land in the plate.
            type_here(QStringLiteral("А123"));
            EXPECT_EQ(child<QLineEdit>(dialog, "license_plate")->text(), QStringLiteral("А123"));
            press(Qt::Key_Escape);
        });
    ASSERT_TRUE(vehicle.opened);
    EXPECT_FALSE(vehicle.still_open);

    // The closed vehicle dialog had the keyboard, so the main window takes it back before the next
    // shortcut is sent.
    ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    const DialogRun driver =
        widget_driver::drive_dialog<DriverDialog>([] { press(Qt::Key_D, Qt::ControlModifier); },
                                                  [](DriverDialog &dialog) {
                                                      ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
                                                      EXPECT_TRUE(has_focus_in(child<QLineEdit>(dialog, "full_name")));
                                                  });
    ASSERT_TRUE(driver.opened);
}

} // namespace
