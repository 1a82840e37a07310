/*
 * Checks that keys pressed on the assignments table act on the chosen assignment and not on its
 * row number. The test seeds two assignments through the store, selects the older one, adds a
 * newer one and refreshes, so the choice moves from row 1 to row 2. Enter, F2 and Delete then go
 * to the widget with the focus, and each must name the chosen driver. The vehicle and table
 * members have to be set before the helpers that use them run.
 */
#include "app/main_window.h"
#include "store/database_manager.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "tests/support/x11_window_fixture.h"
#include "views/fleet/assignment_dialog.h"
#include "views/fleet/assignments_tab.h"
#include "views/record_table.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace widget_driver;

// Goes to the widget that has the focus, not to a named one, so a key that the table would not
// receive from a user fails here too.
void press(Qt::Key key)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, key);
}

// The history refilled by what changed, under the keys of a record table:
// the chosen assignment stays chosen when a newer one is listed above it,
// and Enter, F2 and Delete act on it.
class AssignmentsKeysTest : public X11WindowFixture
{
protected:
    // Needs `vehicle` set first. Both ids are read back as MAX(id), which is the new row as long
    // as nothing else inserts in between.
    qint64 assign(const QString &driver, const QString &date)
    {
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES (?)"), {driver});
        const QVariant driver_id = scalar(QStringLiteral("SELECT MAX(id) FROM drivers"));
        db->add_assignment({{QStringLiteral("driver_id"), driver_id},
                            {QStringLiteral("vehicle_id"), vehicle},
                            {QStringLiteral("assignment_date"), date}});
        return scalar(QStringLiteral("SELECT MAX(id) FROM driver_vehicle_assignment")).toLongLong();
    }

    // Called before each key, because a dialog that has closed may leave the focus elsewhere.
    // Focus arrives with window system events, hence the wait.
    void focus_table()
    {
        ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
        table->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == table; }));
    }

    qint64 vehicle = 0;
    QTableWidget *table = nullptr;
};

TEST_F(AssignmentsKeysTest, KeysActOnTheChosenAssignmentAfterANewerOneIsListedAboveIt)
{
    vehicle = add_vehicle(QStringLiteral("А123ВВ777"));
    assign(QStringLiteral("Иванов"), QStringLiteral("2024-03-01"));
    // Stored second but dated earlier, so the newest-first table puts it on row 1.
    const qint64 chosen = assign(QStringLiteral("Петров"), QStringLiteral("2024-02-01"));
    AssignmentsTab *tab = window->assignments_tab();
    ASSERT_NE(tab, nullptr);
    window->tab_widget()->setCurrentWidget(tab);
    table = child<QTableWidget>(*tab, "assignments_table");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 2);
    ASSERT_NO_FATAL_FAILURE(take_keyboard(*window));
    widget_reading::select_row(table, widget_reading::row_of(table, chosen));
    ASSERT_EQ(record_table::selected_row(table), 1);

    // A second workstation lists a newer assignment; the tab reads the history again.
    assign(QStringLiteral("Сидоров"), QStringLiteral("2024-03-10"));
    click(*tab, "refresh_assignments_button");
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(widget_reading::cell(table, 0, 1), QStringLiteral("Сидоров"));
    EXPECT_EQ(record_table::selected_row(table), 2);
    EXPECT_EQ(record_table::selected_row_id(table).value_or(-1), chosen);

    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_F2}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "F2");
        ASSERT_NO_FATAL_FAILURE(focus_table());
        const DialogRun run = drive_dialog<AssignmentDialog>(
            [key] { press(key); },
            [](AssignmentDialog &dialog) {
                EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать назначение"));
                EXPECT_EQ(child<QComboBox>(dialog, "driver_id")->currentText(), QStringLiteral("Петров"));
                EXPECT_EQ(child<QDateEdit>(dialog, "assignment_date")->date(), QDate(2024, 2, 1));
                // Rejecting leaves the assignment as it was for the next key.
                dialog.reject();
            });
        ASSERT_TRUE(run.opened);
        EXPECT_FALSE(run.still_open);
    }

    ASSERT_NO_FATAL_FAILURE(focus_table());
    // Drops earlier prompts so that the count below is of the delete question alone.
    prompt->clear();
    prompt->answer_question(QMessageBox::No);
    press(Qt::Key_Delete);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().text,
              QStringLiteral("Вы уверены, что хотите удалить назначение водителя Петров на ТС А123ВВ777?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 3);
}

} // namespace
