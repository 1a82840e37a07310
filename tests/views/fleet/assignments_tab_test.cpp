/*
 * Tests the assignments tab together with its dialog, the store and the vehicle table's driver
 * column. A test first seeds drivers, vehicles and assignments, then calls open_window(), then
 * clicks buttons and works on the dialog inside a callback. Afterwards it compares three views of
 * the same fact: the stored assignment, the driver stored on the vehicle, and the cells on screen.
 * Message boxes go to the scripted prompt, which records them and gives the prepared answer. An
 * untouched date field in the dialog shows 2024-03-15, the "today" on which the tests' dates rest.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/fleet/assignment_dialog.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/vehicles_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

using namespace widget_driver;

// Fixes the dialog type so that the tests can pass plain lambdas. The call inside needs its
// qualified name: this function hides the template of the same name that the using directive
// brings in.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(AssignmentDialog &)> &act)
{
    return widget_driver::drive_dialog<AssignmentDialog>(open, act);
}

using widget_reading::choose;

// The insert helpers need only the store and may run before the window exists. The helpers that
// read cells, select rows or open the edit dialog go through the pointers at the end of the class,
// so open_window() must have run before them.
class AssignmentsTabTest : public MainWindowFixture
{
protected:
    // Built after the test has arranged its rows.
    void open_window()
    {
        // A fatal failure leaves only the function it happens in, so a failed build is caught
        // here, before `window` is used.
        ASSERT_NO_FATAL_FAILURE(build_window());
        tab = window->assignments_tab();
        ASSERT_NE(tab, nullptr);
        // A page fills itself when first shown; the vehicle table, opened
        // once, then follows every assignment change at once.
        window->tab_widget()->setCurrentWidget(window->vehicles_tab());
        // This second switch fills the assignments page and leaves it in front for the clicks that
        // follow.
        window->tab_widget()->setCurrentWidget(tab);
        table = child<QTableWidget>(*tab, "assignments_table");
        ASSERT_NE(table, nullptr);
        vehicles_table = window->vehicles_tab()->vehicles_table();
        ASSERT_NE(vehicles_table, nullptr);
        // Prompts raised while the window was being built are dropped, so that a test counts its
        // own from zero.
        prompt->clear();
    }

    // Writes the row with plain SQL and reads the id back as MAX(id), which is the new driver as
    // long as no other insert comes between.
    qint64 insert_driver(const QString &name)
    {
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES (?)"), {name});
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    // The brand is fixed because the dialog lists a vehicle with it, as in "А123ВВ777 - KAMAZ
    // 5490", and the tests choose a vehicle by that whole text.
    qint64 insert_vehicle(const QString &plate)
    {
        return add_vehicle(plate, {{QStringLiteral("brand"), QStringLiteral("KAMAZ")}});
    }

    // Without `end` a null is stored, which makes the assignment current. The row goes in through
    // add_assignment and not through SQL, because that also keeps the driver stored on the vehicle
    // in step, which many tests take as their starting point.
    qint64 assign(qint64 driver_id, qint64 vehicle_id, const QString &date, const QVariant &end = QVariant(),
                  const QString &notes = QString())
    {
        db->add_assignment({{QStringLiteral("driver_id"), driver_id},
                            {QStringLiteral("vehicle_id"), vehicle_id},
                            {QStringLiteral("assignment_date"), date},
                            {QStringLiteral("unassignment_date"), end},
                            {QStringLiteral("notes"), notes}});
        return scalar(QStringLiteral("SELECT MAX(id) FROM driver_vehicle_assignment")).toLongLong();
    }

    // The columns are 0 for the hidden id, 1 driver, 2 vehicle, 3 start, 4 end and 5 notes. An
    // empty column 4 means that the assignment is current.
    QString cell(int row, int column) const { return widget_reading::cell(table, row, column); }

    // Finds the row by the text of the hidden id column, or gives -1 when the assignment is not
    // listed. Tests look the row up again after a change, since the table is ordered by date and a
    // refresh may move it.
    int row_of_id(qint64 id) const
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (cell(row, 0) == QString::number(id)) {
                return row;
            }
        }
        return -1;
    }

    void select_row(int row) { widget_reading::select_row(table, row); }

    // The vehicle table's "Водитель" cell of the vehicle with that plate.
    QString driver_cell(const QString &plate) const
    {
        // Column 1 of the vehicle table holds the plate and column 7 the driver. The two marker
        // texts keep a missing item and a missing row apart from an empty cell, which is what a
        // vehicle without a driver shows.
        for (int row = 0; row < vehicles_table->rowCount(); ++row) {
            if (vehicles_table->item(row, 1) && vehicles_table->item(row, 1)->text() == plate) {
                return vehicles_table->item(row, 7) ? vehicles_table->item(row, 7)->text() : QStringLiteral("<none>");
            }
        }
        return QStringLiteral("<no row>");
    }

    // Returned as a QVariant so that a test can tell a vehicle without a driver, which is null,
    // from one with a driver id.
    QVariant stored_driver(qint64 vehicle_id)
    {
        return scalar(QStringLiteral("SELECT driver_id FROM vehicles WHERE id = ?"), {vehicle_id});
    }

    // An id that is no longer stored gives an empty record, so tests about deletion ask the store
    // with has_value() instead.
    Record stored_assignment(qint64 id) { return db->get_assignment_by_id(id).value_or(Record()); }

    // Opens the edit dialog of the assignment and lets `act` work on it.
    DialogRun edit(qint64 id, const std::function<void(AssignmentDialog &)> &act)
    {
        // The edit button works on the selected row, so the row is selected before the click that
        // opens the dialog.
        select_row(row_of_id(id));
        return drive_dialog([&] { click(*tab, "edit_assignment_button"); }, act);
    }

    // Fills the add dialog: Петров on А123ВВ777 from `start`, ended on `end`.
    static void fill_ended(AssignmentDialog &dialog, const QDate &start, const QDate &end)
    {
        choose(child<QComboBox>(dialog, "driver_id"), QStringLiteral("Петров"));
        choose(child<QComboBox>(dialog, "vehicle_id"), QStringLiteral("А123ВВ777 - KAMAZ 5490"));
        child<QDateEdit>(dialog, "assignment_date")->setDate(start);
        // The click toggles the box, so this helper suits only a dialog where it starts unchecked,
        // as in a new assignment. It comes before the end date because that field is disabled
        // until the box is checked.
        QTest::mouseClick(child<QCheckBox>(dialog, "has_unassignment_date"), Qt::LeftButton);
        child<QDateEdit>(dialog, "unassignment_date")->setDate(end);
    }

    // Looks at the last prompt only; a test that cares how many were shown counts them itself
    // before calling this.
    void expect_warning(const QString &text)
    {
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, text);
    }

    // Null until open_window() has found the widgets in the built window.
    AssignmentsTab *tab = nullptr;
    QTableWidget *table = nullptr;
    QTableWidget *vehicles_table = nullptr;
};

TEST_F(AssignmentsTabTest, TableListsTheWholeHistoryNewestFirst)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 petrov = insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 gone = insert_vehicle(QStringLiteral("В456ОР77"));
    // Stored in the order January, March, February, so a table listed by id instead of by start
    // date would fail the row checks below.
    assign(ivanov, kamaz, QStringLiteral("2024-01-10"), QStringLiteral("2024-02-01"), QStringLiteral("зима"));
    assign(petrov, gone, QStringLiteral("2024-03-01"));
    assign(ivanov, kamaz, QStringLiteral("2024-02-20"));
    // The vehicle and the driver are removed after they were assigned. The history must still show
    // the name and the plate, and the assignment, stored without an end, must have one by now.
    db->delete_vehicle(gone);
    db->delete_driver(petrov);
    open_window();

    EXPECT_EQ(window->tab_widget()->tabText(3), QStringLiteral("📋 Назначения"));
    const QStringList headers = {QStringLiteral("ID"),          QStringLiteral("Водитель"),
                                 QStringLiteral("ТС"),          QStringLiteral("Дата назначения"),
                                 QStringLiteral("Дата снятия"), QStringLiteral("Примечания")};
    ASSERT_EQ(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers.at(column));
    }
    // The id column is hidden from the user but has to stay in the table, because row_of_id()
    // reads it.
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);

    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Петров"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("В456ОР77"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("2024-03-01"));
    // The end date comes from the removal and not from the test's data, so only its presence is
    // checked.
    EXPECT_FALSE(cell(0, 4).isEmpty()) << "ended by the removals";
    EXPECT_EQ(cell(1, 3), QStringLiteral("2024-02-20"));
    EXPECT_EQ(cell(1, 4), QString()) << "current";
    EXPECT_EQ(cell(2, 3), QStringLiteral("2024-01-10"));
    EXPECT_EQ(cell(2, 4), QStringLiteral("2024-02-01"));
    EXPECT_EQ(cell(2, 5), QStringLiteral("зима"));
}

// Every row counts for the widths, also one beyond the first thousand Qt
// would measure.
TEST_F(AssignmentsTabTest, ALongHistorySizesItsColumnsByEveryRow)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 first = insert_driver(QStringLiteral("Константинопольский-Длиннофамильный Александр Вячеславович"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    // One statement stores 1199 current assignments, one a day from 2001-01-02 (i = 1) to
    // 2004-04-14 (i = 1199). With the single one from 2000 added below, the table has 1200 rows,
    // and newest first puts the long name on the last of them, row 1199.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1199) "
                            "INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                            "SELECT ?, ?, date('2001-01-01', '+' || i || ' days') FROM n"),
             {ivanov, kamaz});
    assign(first, kamaz, QStringLiteral("2000-01-01"), QStringLiteral("2000-12-31"));
    open_window();

    ASSERT_EQ(table->rowCount(), 1200);
    const int oldest = table->rowCount() - 1;
    ASSERT_EQ(cell(oldest, 3), QStringLiteral("2000-01-01"));
    // Asks for the width that this one cell needs, so the column is measured against the long name
    // itself and not against a fixed number of pixels.
    const int needed = table->sizeHintForIndex(table->model()->index(oldest, 1)).width();
    EXPECT_GE(table->columnWidth(1), needed);
}

// Follows one new assignment all the way: what the dialog offers at first, what is stored, and
// what both tables and the status bar show without a manual refresh. The vehicle starts with
// Иванов as its driver, so the change to Петров is visible.
TEST_F(AssignmentsTabTest, CurrentAssignmentMakesItsDriverTheVehiclesDriverAtOnce)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    insert_vehicle(QStringLiteral("В456ОР77"));
    const qint64 earlier = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    open_window();
    ASSERT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Иванов"));

    const DialogRun run = drive_dialog(
        [&] { click(*tab, "add_assignment_button"); },
        [&](AssignmentDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить назначение"));
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(dialog.size(), QSize(500, 350));
            EXPECT_EQ(child<QLabel>(dialog, "required_hint")->text(), QStringLiteral("* - обязательные поля"));
            auto *driver = child<QComboBox>(dialog, "driver_id");
            auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
            EXPECT_EQ(driver->currentText(), QStringLiteral("Выберите водителя"));
            EXPECT_EQ(vehicle->currentText(), QStringLiteral("Выберите ТС"));
            EXPECT_EQ(vehicle->itemText(1), QStringLiteral("А123ВВ777 - KAMAZ 5490"));
            // The start date is preset to today. It is left alone here, so the stored assignment
            // must start on 2024-03-15.
            EXPECT_EQ(child<QDateEdit>(dialog, "assignment_date")->date(), QDate(2024, 3, 15));
            EXPECT_FALSE(child<QCheckBox>(dialog, "has_unassignment_date")->isChecked());
            choose(driver, QStringLiteral("Петров"));
            choose(vehicle, QStringLiteral("А123ВВ777 - KAMAZ 5490"));
            // The blanks at both ends are there to be trimmed; the stored note is expected without
            // them.
            type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral(" вторая смена "));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty()) << "no confirmation box";

    // Leaving out the seeded id gives just what the dialog added. The size is asserted before
    // first() is used, which needs a row that is there.
    const RecordList added =
        rows(QStringLiteral("SELECT * FROM driver_vehicle_assignment WHERE id <> ? ORDER BY id"), {earlier});
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().value(QStringLiteral("assignment_date")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_TRUE(added.first().value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(added.first().value(QStringLiteral("notes")).toString(), QStringLiteral("вторая смена"));
    EXPECT_TRUE(stored_assignment(earlier).value(QStringLiteral("unassignment_date")).isNull())
        << "the earlier current assignment stays current";
    // Both assignments are current now, and the vehicle names the driver of the one just added.
    // That row also leads the table, as 2024-03-15 is later than 2024-03-01.
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Петров"));
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Петров"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Назначение добавлено"));
}

// An assignment that has both begun and ended in the past is history only. Иванов is current on
// the vehicle, and adding a January assignment for Петров must not replace him.
TEST_F(AssignmentsTabTest, PastAssignmentLeavesTheVehiclesDriverAsItWas)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    open_window();

    const DialogRun run = drive_dialog([&] { click(*tab, "add_assignment_button"); },
                                       [&](AssignmentDialog &dialog) {
                                           // Ended before today: the vehicle's driver stays.
                                           fill_ended(dialog, QDate(2024, 1, 1), QDate(2024, 2, 1));
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // Ordered by id and not by date: the added assignment has the highest id, but starts on
    // 2024-01-01, before the seeded one of 2024-03-01.
    const Record added = rows(QStringLiteral("SELECT * FROM driver_vehicle_assignment ORDER BY id DESC")).first();
    EXPECT_EQ(added.value(QStringLiteral("assignment_date")).toString(), QStringLiteral("2024-01-01"));
    EXPECT_EQ(added.value(QStringLiteral("unassignment_date")).toString(), QStringLiteral("2024-02-01"));
    EXPECT_EQ(stored_driver(kamaz).toLongLong(), ivanov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Иванов"));
}

TEST_F(AssignmentsTabTest, EndBeforeStartIsRefusedAndTheDialogStaysOpen)
{
    insert_driver(QStringLiteral("Петров"));
    insert_vehicle(QStringLiteral("А123ВВ777"));
    open_window();

    const DialogRun run = drive_dialog([&] { click(*tab, "add_assignment_button"); },
                                       [&](AssignmentDialog &dialog) {
                                           // The end, 1 March, lies before the start, 21 March, so
                                           // the first OK must be refused. The dialog stays open,
                                           // which lets the same run correct the date and press OK
                                           // again.
                                           fill_ended(dialog, QDate(2024, 3, 21), QDate(2024, 3, 1));
                                           click(dialog, "ok_button");
                                           EXPECT_TRUE(dialog.isVisible());
                                           // The same day is a one-day assignment, and is taken.
                                           child<QDateEdit>(dialog, "unassignment_date")->setDate(QDate(2024, 3, 21));
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(prompt->shown().first().text, QStringLiteral("Дата снятия не может быть раньше даты назначения"));
    // Two presses of OK leave one row, so the refused attempt stored nothing, and the row carries
    // the corrected end date.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT unassignment_date FROM driver_vehicle_assignment")).toString(),
              QStringLiteral("2024-03-21"));
}

TEST_F(AssignmentsTabTest, EndDateIsChosenOnlyWhileTheBoxIsCheckedAndResetsToToday)
{
    open_window();
    const DialogRun run = drive_dialog([&] { click(*tab, "add_assignment_button"); },
                                       [&](AssignmentDialog &dialog) {
                                           auto *box = child<QCheckBox>(dialog, "has_unassignment_date");
                                           auto *end = child<QDateEdit>(dialog, "unassignment_date");
                                           EXPECT_EQ(box->text(), QStringLiteral("Указать дату снятия"));
                                           EXPECT_EQ(end->displayFormat(), QStringLiteral("dd.MM.yyyy"));
                                           EXPECT_EQ(end->specialValueText(), QStringLiteral("Не указана"));
                                           EXPECT_TRUE(end->calendarPopup());
                                           EXPECT_FALSE(end->isEnabled());
                                           // The disabled field already holds today, although no
                                           // end date is going to be stored while the box is
                                           // unchecked.
                                           EXPECT_EQ(end->date(), QDate(2024, 3, 15));

                                           QTest::mouseClick(box, Qt::LeftButton);
                                           EXPECT_TRUE(end->isEnabled());
                                           // Any date other than today will do here; it makes the
                                           // reset visible when the box is unchecked.
                                           end->setDate(QDate(2024, 6, 30));
                                           QTest::mouseClick(box, Qt::LeftButton);
                                           EXPECT_FALSE(end->isEnabled());
                                           EXPECT_EQ(end->date(), QDate(2024, 3, 15));
                                           // Checking the box again must not bring 30 June back:
                                           // the date was reset when the box was cleared, not just
                                           // hidden.
                                           QTest::mouseClick(box, Qt::LeftButton);
                                           EXPECT_EQ(end->date(), QDate(2024, 3, 15));
                                       });
    EXPECT_TRUE(run.opened);
}

// The rules are tried in order, driver before vehicle. With neither chosen the message is the one
// about the driver, and the vehicle is asked for only once a driver is chosen.
TEST_F(AssignmentsTabTest, RefusedChoicesShowTheFirstFailingRule)
{
    insert_driver(QStringLiteral("Иванов"));
    insert_vehicle(QStringLiteral("А123ВВ777"));
    open_window();
    struct Case
    {
        bool driver, vehicle;
        QString message;
    };
    for (const Case &test :
         {Case{false, false, QStringLiteral("Выберите водителя")},
          Case{false, true, QStringLiteral("Выберите водителя")}, Case{true, false, QStringLiteral("Выберите ТС")}}) {
        SCOPED_TRACE(test.message.toStdString());
        // Cleared for each case, so that the count of one below also shows that a second failing
        // rule adds no second box.
        prompt->clear();
        const DialogRun run = drive_dialog([&] { click(*tab, "add_assignment_button"); },
                                           [&](AssignmentDialog &dialog) {
                                               if (test.driver) {
                                                   // Index 0 is the line that asks for a choice, so
                                                   // index 1 is the one driver seeded above. The
                                                   // vehicle list works the same way.
                                                   child<QComboBox>(dialog, "driver_id")->setCurrentIndex(1);
                                               }
                                               if (test.vehicle) {
                                                   child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                                               }
                                               click(dialog, "ok_button");
                                           });
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        expect_warning(test.message);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 0);
}

TEST_F(AssignmentsTabTest, SameDriverVehicleAndStartIsRefusedByTheStore)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    // Starts on the day the dialog proposes, so choosing the same driver and vehicle and leaving
    // the date alone repeats all three values. The dialog's own rules are met, and the refusal has
    // to come from the store.
    assign(ivanov, kamaz, QStringLiteral("2024-03-15"), QStringLiteral("2024-03-15"));
    open_window();

    const DialogRun run = drive_dialog([&] { click(*tab, "add_assignment_button"); },
                                       [&](AssignmentDialog &dialog) {
                                           child<QComboBox>(dialog, "driver_id")->setCurrentIndex(1);
                                           child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt->last().text.startsWith(QStringLiteral("Не удалось сохранить назначение: ")))
        << prompt->last().text.toStdString();
    // The store's own error text follows the fixed beginning of the message; SQLite names a broken
    // uniqueness rule with this word.
    EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("UNIQUE"))) << prompt->last().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 1);
    // The seeded assignment ended today and so names no driver. The refused one had no end and
    // would have named Иванов, so a null here shows that the failed save did not touch the vehicle
    // either.
    EXPECT_TRUE(stored_driver(kamaz).isNull());
}

// Takes one assignment from current to ended and back, in two runs of the edit dialog. The vehicle
// must lose its driver in the first run and get him back in the second.
TEST_F(AssignmentsTabTest, EditingEndsAndReopensAnAssignment)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"), QVariant(), QStringLiteral("смена"));
    open_window();

    // Ended with the box: the vehicle is left without a driver.
    DialogRun run = edit(id, [&](AssignmentDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать назначение"));
        EXPECT_EQ(child<QComboBox>(dialog, "driver_id")->currentText(), QStringLiteral("Иванов"));
        EXPECT_EQ(child<QComboBox>(dialog, "vehicle_id")->currentText(), QStringLiteral("А123ВВ777 - KAMAZ 5490"));
        EXPECT_EQ(child<QDateEdit>(dialog, "assignment_date")->date(), QDate(2024, 3, 1));
        EXPECT_FALSE(child<QCheckBox>(dialog, "has_unassignment_date")->isChecked());
        EXPECT_EQ(child<QTextEdit>(dialog, "notes")->toPlainText(), QStringLiteral("смена"));
        QTest::mouseClick(child<QCheckBox>(dialog, "has_unassignment_date"), Qt::LeftButton);
        child<QDateEdit>(dialog, "unassignment_date")->setDate(QDate(2024, 3, 10));
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(stored_assignment(id).value(QStringLiteral("unassignment_date")).toString(),
              QStringLiteral("2024-03-10"));
    EXPECT_TRUE(stored_driver(kamaz).isNull());
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QString());
    EXPECT_EQ(cell(row_of_id(id), 4), QStringLiteral("2024-03-10"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Назначение обновлено"));

    // Opened again: the box is checked with the stored date; unchecked, it is current again.
    run = edit(id, [&](AssignmentDialog &dialog) {
        auto *box = child<QCheckBox>(dialog, "has_unassignment_date");
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(child<QDateEdit>(dialog, "unassignment_date")->isEnabled());
        EXPECT_EQ(child<QDateEdit>(dialog, "unassignment_date")->date(), QDate(2024, 3, 10));
        // The box opens checked this time, so the same click that set an end date before now
        // removes it.
        QTest::mouseClick(box, Qt::LeftButton);
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(stored_assignment(id).value(QStringLiteral("unassignment_date")).isNull());
    EXPECT_EQ(stored_driver(kamaz).toLongLong(), ivanov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Иванов"));
}

TEST_F(AssignmentsTabTest, AssignmentOfARemovedDriverOpensWithoutAChoiceAndIsNotSaved)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    db->delete_driver(ivanov);
    open_window();
    // Read after the driver was removed, so whatever the removal did to the row is part of the
    // comparison, and only a write by the dialog could make it fail.
    const Record before = stored_assignment(id);

    const DialogRun run = edit(id, [&](AssignmentDialog &dialog) {
        // A removed driver is not offered any more, so the list falls back to its first line. OK
        // then meets the same rule as in a new assignment, and the old row is kept as it is.
        EXPECT_EQ(child<QComboBox>(dialog, "driver_id")->currentText(), QStringLiteral("Выберите водителя"));
        EXPECT_EQ(child<QComboBox>(dialog, "vehicle_id")->currentText(), QStringLiteral("А123ВВ777 - KAMAZ 5490"));
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.still_open);
    expect_warning(QStringLiteral("Выберите водителя"));
    EXPECT_EQ(stored_assignment(id), before);
}

TEST_F(AssignmentsTabTest, DeleteAsksNamingDriverAndPlateAndFreesTheVehicleOnYes)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    open_window();
    ASSERT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Иванов"));

    select_row(row_of_id(id));
    // The answer has to be prepared before the click, because the question is asked and answered
    // while the click is being handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_assignment_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text,
              QStringLiteral("Вы уверены, что хотите удалить назначение водителя Иванов на ТС А123ВВ777?"));
    EXPECT_TRUE(db->get_assignment_by_id(id).has_value());

    // Selected again, so that the second attempt does not depend on the selection having outlived
    // the refused one.
    select_row(row_of_id(id));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_assignment_button");
    EXPECT_FALSE(db->get_assignment_by_id(id).has_value());
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_TRUE(stored_driver(kamaz).isNull());
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QString());
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Назначение удалено"));
}

TEST_F(AssignmentsTabTest, ActionsWithoutASelectedRowAskForOne)
{
    assign(insert_driver(QStringLiteral("Иванов")), insert_vehicle(QStringLiteral("А123ВВ777")),
           QStringLiteral("2024-03-01"));
    open_window();
    // Makes a cell current without selecting its row. The two are separate in Qt, and the buttons
    // must go by the selection: a current cell alone is not a choice.
    table->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
    // The pair type is written out because a braced list in a range-for needs elements of one type
    // that the compiler can deduce.
    for (const auto &[button, message] :
         {std::pair<const char *, QString>{"edit_assignment_button",
                                           QStringLiteral("Выберите назначение для редактирования")},
          std::pair<const char *, QString>{"delete_assignment_button",
                                           QStringLiteral("Выберите назначение для удаления")}}) {
        SCOPED_TRACE(button);
        prompt->clear();
        click(*tab, button);
        ASSERT_EQ(prompt->shown().size(), 1);
        expect_warning(message);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 1);
}

// The vehicle's driver and the current assignments stay in step when the
// vehicle is shared or another driver has taken it over.
TEST_F(AssignmentsTabTest, CorrectingAnOldAssignmentLeavesTheCurrentDriver)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 petrov = insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 old = assign(ivanov, kamaz, QStringLiteral("2024-01-01"), QStringLiteral("2024-02-29"));
    assign(petrov, kamaz, QStringLiteral("2024-03-01"));
    open_window();

    // The edited assignment stays ended, its end moving only from 29 to 28 February. Saving it
    // must not clear or replace Петров, who holds the vehicle through the other assignment.
    const DialogRun run = edit(old, [&](AssignmentDialog &dialog) {
        type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral("уточнено"));
        child<QDateEdit>(dialog, "unassignment_date")->setDate(QDate(2024, 2, 28));
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(stored_assignment(old).value(QStringLiteral("unassignment_date")).toString(),
              QStringLiteral("2024-02-28"));
    EXPECT_EQ(stored_driver(kamaz).toLongLong(), petrov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Петров"));
}

TEST_F(AssignmentsTabTest, EndingASharedVehiclesOtherAssignmentLeavesItsDriver)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 petrov = insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 first = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    assign(petrov, kamaz, QStringLiteral("2024-03-05")); // the vehicle now names Petrov
    open_window();

    const DialogRun run = edit(first, [&](AssignmentDialog &dialog) {
        // Only the box is checked and the date is left at its preset, so the end stored is today,
        // 2024-03-15.
        QTest::mouseClick(child<QCheckBox>(dialog, "has_unassignment_date"), Qt::LeftButton);
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(stored_assignment(first).value(QStringLiteral("unassignment_date")).toString(),
              QStringLiteral("2024-03-15"));
    // Ending an assignment clears the vehicle's driver when he is the one it names, as in
    // EditingEndsAndReopensAnAssignment. Here it names Петров, so ending the one of Иванов leaves
    // it alone.
    EXPECT_EQ(stored_driver(kamaz).toLongLong(), petrov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Петров"));
}

// Changing the vehicle of a current assignment touches two vehicles: the one it left loses its
// driver and the one it moved to gets him. Both are checked in the store and in the vehicle table.
TEST_F(AssignmentsTabTest, MovingACurrentAssignmentFreesTheVehicleItLeft)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 maz = insert_vehicle(QStringLiteral("В456ОР77"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    open_window();

    const DialogRun run = edit(id, [&](AssignmentDialog &dialog) {
        choose(child<QComboBox>(dialog, "vehicle_id"), QStringLiteral("В456ОР77 - KAMAZ 5490"));
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(stored_driver(kamaz).isNull());
    EXPECT_EQ(stored_driver(maz).toLongLong(), ivanov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QString());
    EXPECT_EQ(driver_cell(QStringLiteral("В456ОР77")), QStringLiteral("Иванов"));
    EXPECT_EQ(cell(row_of_id(id), 2), QStringLiteral("В456ОР77"));
}

TEST_F(AssignmentsTabTest, DeletingACurrentAssignmentLeavesADriverWhoTookTheVehicleOver)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 petrov = insert_driver(QStringLiteral("Петров"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 first = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    assign(petrov, kamaz, QStringLiteral("2024-03-05"));
    open_window();

    // Иванов's assignment is still current, but the vehicle names Петров since his later one.
    // Deleting it must remove the row without freeing the vehicle.
    select_row(row_of_id(first));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_assignment_button");
    EXPECT_FALSE(db->get_assignment_by_id(first).has_value());
    EXPECT_EQ(stored_driver(kamaz).toLongLong(), petrov);
    EXPECT_EQ(driver_cell(QStringLiteral("А123ВВ777")), QStringLiteral("Петров"));
}

// The assignment disappears while its edit dialog is open. It is seeded as ended, so the vehicle
// has no driver at the start, and a driver there afterwards could only come from the save.
TEST_F(AssignmentsTabTest, SavingAnAssignmentDeletedMeanwhileSaysSoAndWritesNothing)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10"));
    open_window();

    const DialogRun run = edit(id, [&](AssignmentDialog &dialog) {
        // A second copy of the program deletes the assignment.
        DatabaseManager().delete_assignment(id);
        // The box opens checked for an ended assignment, so this click clears it. The save would
        // make the assignment current again, the change that names a driver on the vehicle.
        QTest::mouseClick(child<QCheckBox>(dialog, "has_unassignment_date"), Qt::LeftButton);
        click(dialog, "ok_button");
    });
    ASSERT_TRUE(run.opened);
    // The dialog closes here, unlike after a refused choice, as there is no entry left that the
    // user could correct.
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    expect_warning(QStringLiteral("Запись не найдена: она была удалена"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 0);
    EXPECT_TRUE(stored_driver(kamaz).isNull()) << "reopening it would have named the driver";
    EXPECT_EQ(table->rowCount(), 0) << "the tab has refreshed";
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Назначение обновлено"));
}

TEST_F(AssignmentsTabTest, AVehicleChangeRefreshesTheAssignmentTable)
{
    const qint64 ivanov = insert_driver(QStringLiteral("Иванов"));
    const qint64 kamaz = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 id = assign(ivanov, kamaz, QStringLiteral("2024-03-01"));
    open_window();
    ASSERT_EQ(cell(row_of_id(id), 4), QString());

    // The vehicles page must be in front before the click below, since the mouse is aimed at a
    // cell that has to be laid out and visible.
    window->tab_widget()->setCurrentWidget(window->vehicles_tab());
    // Selects the row as a user does, with a click in the middle of the plate cell. The rectangle
    // is in viewport coordinates, so the click goes to the viewport and not to the table.
    QTest::mouseClick(vehicles_table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      vehicles_table->visualItemRect(vehicles_table->item(0, 1)).center());
    prompt->answer_question(QMessageBox::Yes);
    click(*window->vehicles_tab(), "delete_vehicle_button");
    ASSERT_EQ(vehicles_table->rowCount(), 0);

    // The assignments tab was behind the vehicles tab and nobody pressed its refresh button, so
    // the end date shows that it follows vehicle changes by itself.
    EXPECT_FALSE(cell(row_of_id(id), 4).isEmpty()) << "the removal ended it";
}

TEST_F(AssignmentsTabTest, StoreErrorsAreShownAndTheTabKeepsWhatItShowed)
{
    assign(insert_driver(QStringLiteral("Иванов")), insert_vehicle(QStringLiteral("А123ВВ777")),
           QStringLiteral("2024-03-01"));
    open_window();
    // Each case names the table to take away and the action that then has to fail on it.
    struct Case
    {
        const char *name;
        const char *broken_table;
        std::function<void()> act;
    };
    const QVector<Case> cases = {
        {"refresh", "driver_vehicle_assignment",
         [&] {
             click(*tab, "refresh_assignments_button");
         }},
        {"delete", "driver_vehicle_assignment",
         [&] {
             // The row can still be selected while the store's table is away, because the widget
             // keeps the items it was filled with.
             select_row(0);
             prompt->answer_question(QMessageBox::Yes);
             click(*tab, "delete_assignment_button");
         }},
        // The dialog cannot read the vehicles: it does not open.
        {"add", "vehicles",
         [&] {
             click(*tab, "add_assignment_button");
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        prompt->clear();
        const QString broken = QLatin1String(test.broken_table);
        // With the table renamed, SQLite answers "no such table" to the action. The name is put
        // back right after the run, before the checks, so that each case and the final count find
        // the store whole.
        exec_sql(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(broken));
        // All three actions run under drive_dialog, also those that open no dialog, so that an
        // AssignmentDialog appearing by mistake is noticed. The callback is empty because none is
        // expected.
        const DialogRun run = drive_dialog(test.act, [](AssignmentDialog &) {});
        exec_sql(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(broken));
        EXPECT_FALSE(run.opened);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("no such table"))) << prompt->last().text.toStdString();
        // A failed read must not empty the table: the one row from before the error is still
        // listed.
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(cell(0, 1), QStringLiteral("Иванов"));
    }
    // The delete case was confirmed with Yes, yet the row is still stored, so the failed action
    // removed nothing.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 1);
}

} // namespace
