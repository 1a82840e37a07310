/*
 * Drives the drivers tab of the main window through its real widgets and checks the outcome in
 * three places: the database rows, the table cells and the status bar. A test puts rows in place
 * with SQL or the store, opens the window, clicks buttons or sends keys, and handles the modal
 * dialog in a callback that runs while it is open. Message boxes go to a scripted prompt that
 * records what was shown and supplies the answers, so an answer has to be queued before the click
 * that asks for it. Rows changed behind the window's back appear in the table once it refreshes.
 * Removal is checked as a cleared is_active flag, with the driver's row still in place.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/fleet/assignment_dialog.h"
#include "views/fleet/assignments_tab.h"
#include "views/fleet/driver_dialog.h"
#include "views/fleet/drivers_tab.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

using namespace widget_driver;

// Fixes the dialog class of the widget_driver template, so that callbacks here receive a
// DriverDialog without naming it each time. Tests that expect another dialog, such as QMessageBox
// or AssignmentDialog, call the template itself.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(DriverDialog &)> &act)
{
    return widget_driver::drive_dialog<DriverDialog>(open, act);
}

// Holds the shortcuts the tests share. The tab and table pointers stay null until open_window()
// has run, so row_of(), cell() and select_row() must not be used before it.
class DriversTabTest : public MainWindowFixture
{
protected:
    // Built after the test has arranged its rows.
    void open_window()
    {
        // A fatal assertion leaves just the function it sits in. The macro passes a failure inside
        // build_window() on, so the lines below do not go on to use a window that was not built.
        ASSERT_NO_FATAL_FAILURE(build_window());
        tab = window->drivers_tab();
        ASSERT_NE(tab, nullptr);
        window->tab_widget()->setCurrentWidget(tab);
        table = child<QTableWidget>(*tab, "drivers_table");
        ASSERT_NE(table, nullptr);
        // Boxes recorded while the window was being built are dropped, so later checks on shown()
        // count what the test itself caused.
        prompt->clear();
    }

    // Writes straight to the table and so bypasses the dialog's rules, which lets a test store
    // values a user could not type. An omitted phone is bound as NULL. The default deadlines in
    // 2030 lie far beyond the pinned day, so such a driver gets no warning colour.
    qint64 insert_driver(const QString &name, const QVariant &phone = QVariant(),
                         const QString &licence_expiry = QStringLiteral("2030-01-01"),
                         const QString &medical_expiry = QStringLiteral("2030-01-01"))
    {
        // The four placeholders are bound in order: name, phone, licence expiry, medical expiry.
        // The other values are fixed, and tests depend on them: the licence number 77 01 123456,
        // category C, the hiring date, the address and the notes are compared further down.
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name, phone, driver_license, license_category, "
                                "license_expiry_date, medical_certificate_expiry, employment_date, birth_date, "
                                "address, notes) VALUES (?, ?, '77 01 123456', 'C', ?, ?, '2020-05-01', "
                                "'1975-06-30', 'Москва', 'стаж 20 лет')"),
                 {name, phone, licence_expiry, medical_expiry});
        // The new row is found as the highest id, which holds as long as ids grow with each
        // insert.
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    qint64 insert_vehicle(const QString &plate) { return add_vehicle(plate); }

    // Looks a driver up by the exact text in the name column, because sorting by name means the
    // insert order does not tell the row. The first match wins. The result is -1 when the name is
    // not listed, which the deletion test uses to prove that a driver is gone.
    int row_of(const QString &name) const
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1) && table->item(row, 1)->text() == name) {
                return row;
            }
        }
        return -1;
    }

    QString cell(int row, int column) const { return widget_reading::cell(table, row, column); }

    void select_row(int row) { widget_reading::select_row(table, row); }

    // Looks at the last recorded box alone. A test that also cares how many boxes appeared checks
    // shown().size() beforehand.
    void expect_warning(const QString &text)
    {
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, text);
    }

    // Both are found inside the window by open_window() and are not owned by the fixture class.
    DriversTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

// The rows go in out of alphabetical order, so the expected order can only come from sorting. The
// removed Борисов would sort between the first two and would shift the later rows if he were
// listed.
TEST_F(DriversTabTest, TableShowsActiveDriversByNameWithPhoneFormattedAndDeadlinesColoured)
{
    // Today is pinned to 2024-03-15.
    insert_driver(QStringLiteral("Сидоров Сидор"), QStringLiteral("8 999 123-45-67"), QStringLiteral("2024-03-14"),
                  QStringLiteral("2024-03-22"));
    // Four digits are too few for the phone pattern, so this value shows that the formatter leaves
    // what it does not recognise alone.
    insert_driver(QStringLiteral("Алексеев Алексей"), QStringLiteral("12-34"));
    const qint64 removed = insert_driver(QStringLiteral("Борисов Борис"));
    exec_sql(QStringLiteral("UPDATE drivers SET is_active = 0 WHERE id = ?"), {removed});
    // Gives nothing but the name, so the loop at the end can check how missing values are
    // displayed.
    exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES ('Яковлев Яков')"));
    open_window();

    EXPECT_EQ(window->tab_widget()->tabText(2), QStringLiteral("👨 Водители"));
    const QStringList headers = {
        QStringLiteral("ID"),         QStringLiteral("ФИО"),         QStringLiteral("Телефон"),
        QStringLiteral("ВУ"),         QStringLiteral("Категория"),   QStringLiteral("Срок ВУ"),
        QStringLiteral("Медсправка"), QStringLiteral("Дата приема"), QStringLiteral("Примечания")};
    ASSERT_EQ(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), headers.at(column));
    }
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);

    // Fatal, because the checks below read items by row, and item() returns null for a row that
    // does not exist.
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Алексеев Алексей"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("Сидоров Сидор"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("Яковлев Яков"));

    const int sidorov = 1;
    // The stored 8 999 123-45-67 has eleven digits. The leading 8 is shown as +7 and the other ten
    // are grouped as 999, 123, 45 and 67.
    EXPECT_EQ(cell(sidorov, 2), QStringLiteral("+7 (999) 123-45-67"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("12-34")) << "another shape shows as stored";
    EXPECT_EQ(cell(sidorov, 3), QStringLiteral("77 01 123456"));
    EXPECT_EQ(cell(sidorov, 4), QStringLiteral("C"));
    EXPECT_EQ(cell(sidorov, 5), QStringLiteral("2024-03-14"));
    EXPECT_EQ(cell(sidorov, 6), QStringLiteral("2024-03-22"));
    EXPECT_EQ(cell(sidorov, 7), QStringLiteral("2020-05-01"));
    EXPECT_EQ(cell(sidorov, 8), QStringLiteral("стаж 20 лет"));
    // Expired red, due within the week orange, later ones plain.
    EXPECT_EQ(table->item(sidorov, 5)->foreground().color(), QColor(QStringLiteral("#FF0000")));
    // The two dates sit on the edges of the rules. 2024-03-14 is one day before the pinned day and
    // counts as expired, while 2024-03-22 is exactly seven days after it and still counts as due
    // within the week.
    EXPECT_EQ(table->item(sidorov, 6)->foreground().color(), QColor(QStringLiteral("#FF8C00")));
    EXPECT_EQ(table->item(0, 5)->toolTip(), QString());
    // Null values: empty cells, each with an item.
    for (int column = 2; column < table->columnCount(); ++column) {
        EXPECT_EQ(cell(2, column), QString()) << column;
    }
}

// Follows one driver from the keyboard to the stored row, the table and the vehicle filter of
// another tab.
TEST_F(DriversTabTest, TypedDriverIsStoredAsTypedWithTheDefaultDates)
{
    insert_vehicle(QStringLiteral("А123ВВ777"));
    open_window();
    QComboBox *filter = window->incomes_tab()->vehicle_filter();
    ASSERT_NE(filter, nullptr);
    // Moves the filter off its first entry. Filling it anew puts it back to index 0, so the check
    // at the end can tell a refill from a filter nobody touched.
    filter->setCurrentIndex(1);

    const DialogRun run = drive_dialog(
        [&] { click(*tab, "add_driver_button"); },
        [&](DriverDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить водителя"));
            EXPECT_TRUE(dialog.isModal());
            EXPECT_GE(dialog.minimumWidth(), 500);
            EXPECT_NE(dialog.findChild<QScrollArea *>(), nullptr);
            EXPECT_EQ(child<QLabel>(dialog, "required_hint")->text(), QStringLiteral("* - обязательные поля"));
            auto *name = child<QLineEdit>(dialog, "full_name");
            EXPECT_EQ(name->placeholderText(), QStringLiteral("Иванов Иван Иванович"));
            EXPECT_EQ(child<QLineEdit>(dialog, "phone")->placeholderText(), QStringLiteral("+7 (999) 123-45-67"));
            EXPECT_EQ(child<QLineEdit>(dialog, "driver_license")->placeholderText(), QStringLiteral("99 00 123456"));
            // The spaces around the name are there to be trimmed: the stored name is expected
            // without them.
            type_text(name, QStringLiteral("  Иванов Иван Иванович "));
            type_text(child<QLineEdit>(dialog, "phone"), QStringLiteral("8 999 123-45-67"));
            type_text(child<QLineEdit>(dialog, "driver_license"), QStringLiteral("99 00 123456"));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    // A closed dialog means that OK accepted the input. After a refusal it would still be open.
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty()) << "no confirmation box";

    // typeof() is selected next to address and notes because toString() gives an empty string for
    // NULL as well as for empty text. The type tells them apart and shows that fields left blank
    // are stored as text.
    const RecordList stored = rows(QStringLiteral(
        "SELECT full_name, phone, driver_license, license_category, license_expiry_date, medical_certificate_expiry, "
        "employment_date, birth_date, typeof(address) AS address_type, address, typeof(notes) AS notes_type, notes "
        "FROM drivers"));
    ASSERT_EQ(stored.size(), 1);
    const Record &driver = stored.first();
    const auto value = [&driver](const char *column) {
        return driver.value(QLatin1String(column)).toString();
    };
    EXPECT_EQ(value("full_name"), QStringLiteral("Иванов Иван Иванович"));
    // The phone is stored exactly as typed. The +7 form expected in the table further down is made
    // for display alone.
    EXPECT_EQ(value("phone"), QStringLiteral("8 999 123-45-67"));
    EXPECT_EQ(value("driver_license"), QStringLiteral("99 00 123456"));
    EXPECT_EQ(value("license_category"), QStringLiteral("B"));
    // Counted from the pinned 2024-03-15, the untouched date fields default to five years ahead
    // for the licence, one year ahead for the medical certificate and the day itself for
    // employment. The birth date starts from a fixed 1980-01-01.
    EXPECT_EQ(value("license_expiry_date"), QStringLiteral("2029-03-15"));
    EXPECT_EQ(value("medical_certificate_expiry"), QStringLiteral("2025-03-15"));
    EXPECT_EQ(value("employment_date"), QStringLiteral("2024-03-15"));
    EXPECT_EQ(value("birth_date"), QStringLiteral("1980-01-01"));
    EXPECT_EQ(value("address_type"), QStringLiteral("text"));
    EXPECT_EQ(value("address"), QString());
    EXPECT_EQ(value("notes_type"), QStringLiteral("text"));
    EXPECT_EQ(value("notes"), QString());

    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("+7 (999) 123-45-67"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Водитель добавлен"));
    EXPECT_EQ(filter->currentIndex(), 0) << "the vehicle filters are filled anew";
    // Two entries are the first, general one and the single vehicle inserted above. A refill that
    // added to the old list would give more.
    EXPECT_EQ(filter->count(), 2);
}

// The limit counts digits, not characters. The formatted number in the second case is 18
// characters long but holds eleven digits and is kept whole. In the first case the letters are
// dropped, and in the third the twelfth digit, the final 8, is cut off.
TEST_F(DriversTabTest, PhoneFieldTakesDigitsAndSignsUpToElevenDigits)
{
    open_window();
    struct Case
    {
        QString typed;
        QString kept;
    };
    const QVector<Case> cases = {
        {QStringLiteral("8abc999"), QStringLiteral("8999")},
        {QStringLiteral("+7 (999) 123-45-67"), QStringLiteral("+7 (999) 123-45-67")},
        {QStringLiteral("899912345678"), QStringLiteral("89991234567")},
    };
    const DialogRun run = drive_dialog([&] { click(*tab, "add_driver_button"); },
                                       [&](DriverDialog &dialog) {
                                           auto *phone = child<QLineEdit>(dialog, "phone");
                                           for (const Case &test : cases) {
                                               // The cases share one dialog, so the text of the
                                               // previous case has to be replaced, not added to,
                                               // for the comparison to hold.
                                               retype(phone, test.typed);
                                               EXPECT_EQ(phone->text(), test.kept);
                                           }
                                       });
    EXPECT_TRUE(run.opened);
}

// The cases fix the order of the rules. With both fields empty the name is reported first, and the
// licence message appears once the name passes. Fields holding nothing but spaces count as empty.
TEST_F(DriversTabTest, RefusedInputShowsTheFirstFailingRuleAndKeepsTheDialog)
{
    open_window();
    struct Case
    {
        QString name, licence, message;
    };
    const QVector<Case> cases = {
        {QString(), QString(), QStringLiteral("Введите ФИО водителя")},
        {QStringLiteral("   "), QStringLiteral("99 00 1"), QStringLiteral("Введите ФИО водителя")},
        {QStringLiteral("Петров"), QStringLiteral("  "), QStringLiteral("Введите номер водительского удостоверения")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.message.toStdString());
        // Without this the boxes of earlier cases would add up and the count of one below would
        // fail from the second case on.
        prompt->clear();
        QString name_after;
        const DialogRun run = drive_dialog([&] { click(*tab, "add_driver_button"); },
                                           [&](DriverDialog &dialog) {
                                               type_text(child<QLineEdit>(dialog, "full_name"), test.name);
                                               type_text(child<QLineEdit>(dialog, "driver_license"), test.licence);
                                               click(dialog, "ok_button");
                                               // Read after the refused OK, to show that the typed
                                               // text is still there, spaces included, for the user
                                               // to correct.
                                               name_after = child<QLineEdit>(dialog, "full_name")->text();
                                           });
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        expect_warning(test.message);
        EXPECT_EQ(name_after, test.name);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM drivers")).toLongLong(), 0);
}

TEST_F(DriversTabTest, EditingLoadsTheDriverAndSavesTheChange)
{
    const qint64 id = insert_driver(QStringLiteral("Сидоров Сидор"), QStringLiteral("+7 916 000-00-00"));
    // Puts in two values the dialog cannot represent: a category that is not in its list and a
    // birth date with slashes in place of dashes.
    exec_sql(QStringLiteral("UPDATE drivers SET license_category = 'X', birth_date = '1975/06/30' WHERE id = ?"), {id});
    open_window();
    select_row(0);

    const DialogRun run =
        drive_dialog([&] { click(*tab, "edit_driver_button"); },
                     [&](DriverDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать водителя"));
                         EXPECT_EQ(child<QLineEdit>(dialog, "full_name")->text(), QStringLiteral("Сидоров Сидор"));
                         EXPECT_EQ(child<QLineEdit>(dialog, "phone")->text(), QStringLiteral("+7 916 000-00-00"));
                         // Not one of the items, not a YYYY-MM-DD date: the defaults stay.
                         EXPECT_EQ(child<QComboBox>(dialog, "license_category")->currentText(), QStringLiteral("B"));
                         EXPECT_EQ(child<QDateEdit>(dialog, "birth_date")->date(), QDate(1980, 1, 1));
                         EXPECT_EQ(child<QDateEdit>(dialog, "license_expiry_date")->date(), QDate(2030, 1, 1));
                         EXPECT_EQ(child<QDateEdit>(dialog, "employment_date")->date(), QDate(2020, 5, 1));
                         EXPECT_EQ(child<QTextEdit>(dialog, "address")->toPlainText(), QStringLiteral("Москва"));
                         EXPECT_EQ(child<QTextEdit>(dialog, "notes")->toPlainText(), QStringLiteral("стаж 20 лет"));
                         retype(child<QLineEdit>(dialog, "full_name"), QStringLiteral("Сидоров Сидор Петрович"));
                         child<QComboBox>(dialog, "license_category")->setCurrentText(QStringLiteral("C1E"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty());

    const OptionalRecord stored = db->get_driver_by_id(id);
    // Stops the test before the optional is dereferenced below, in case the driver was not found.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("full_name")).toString(), QStringLiteral("Сидоров Сидор Петрович"));
    EXPECT_EQ(stored->value(QStringLiteral("license_category")).toString(), QStringLiteral("C1E"));
    // Nobody touched the birth date, yet the stored 1975/06/30 has changed. Saving writes what the
    // field shows, and the field had fallen back to its default.
    EXPECT_EQ(stored->value(QStringLiteral("birth_date")).toString(), QStringLiteral("1980-01-01"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Сидоров Сидор Петрович"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Водитель обновлен"));
}

TEST_F(DriversTabTest, ActionsWithoutASelectedRowAskForOne)
{
    // A driver has to be listed, so that the refusals come from the missing selection and not from
    // an empty table.
    insert_driver(QStringLiteral("Сидоров Сидор"));
    open_window();
    // A current row that is not selected is no choice.
    table->setCurrentCell(0, 1, QItemSelectionModel::NoUpdate);
    // Checks the setup itself: a current cell exists, but no row is selected. If a row were
    // selected here, the buttons would act on it.
    ASSERT_EQ(table->selectionModel()->selectedRows().size(), 0);

    struct Case
    {
        const char *button;
        QString message;
    };
    for (const Case &test :
         {Case{"edit_driver_button", QStringLiteral("Выберите водителя для редактирования")},
          Case{"delete_driver_button", QStringLiteral("Выберите водителя для удаления")},
          Case{"calculate_salary_button", QStringLiteral("Выберите водителя для расчета зарплаты")}}) {
        SCOPED_TRACE(test.button);
        prompt->clear();
        click(*tab, test.button);
        ASSERT_EQ(prompt->shown().size(), 1);
        expect_warning(test.message);
        // The refusal must come in place of the action, so no modal window may be left open after
        // the warning.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM drivers")).toLongLong(), 1);
}

// Qt guesses the format of message box text by default and would render these tags. A name could
// then change the look of the question the user is about to answer, so both the box and its inner
// label are required to use plain text.
TEST_F(DriversTabTest, MarkupInANameIsShownAsTypedInTheRealDeletionQuestion)
{
    const QString name = QStringLiteral("<b>Петров</b> <font color=red size=6>ВНИМАНИЕ</font><br><img src=/tmp/x.png>");
    const qint64 driver_id = insert_driver(name);
    // Has to come before the scripted prompt is dropped below, because open_window() calls
    // prompt->clear().
    open_window();
    EXPECT_EQ(cell(row_of(name), 1), name);
    select_row(row_of(name));
    // The real dialogs, not the scripted ones.
    prompt.reset();

    const DialogRun run = widget_driver::drive_dialog<QMessageBox>(
        [&] { click(*tab, "delete_driver_button"); },
        [&](QMessageBox &box) {
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Подтверждение удаления"));
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            // This is the object name Qt itself gives to the text label inside a QMessageBox.
            // Looking at the label checks what is really drawn, not just the property of the box.
            const auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
            EXPECT_EQ(label->text(), QStringLiteral("Вы уверены, что хотите удалить водителя %1?").arg(name));
            // With No as the default button, pressing Enter out of habit does not delete anything.
            EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
            QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton);
        });
    EXPECT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(db->get_driver_by_id(driver_id)->value(QStringLiteral("is_active")).toLongLong(), 0);
}

TEST_F(DriversTabTest, DeleteAsksAndRemovesOnlyOnYesKeepingTheHistory)
{
    const qint64 driver_id = insert_driver(QStringLiteral("Сидоров Сидор"));
    insert_driver(QStringLiteral("Алексеев Алексей"));
    const qint64 vehicle_id = insert_vehicle(QStringLiteral("А123ВВ777"));
    // Gives the driver an open assignment, so that the deletion has a vehicle to release and a
    // history entry to close.
    db->add_assignment({{QStringLiteral("driver_id"), driver_id},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("assignment_date"), QStringLiteral("2024-03-01")}});
    open_window();

    select_row(row_of(QStringLiteral("Сидоров Сидор")));
    // The click runs the whole deletion, question included, before it returns, so the answer must
    // be waiting by then.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_driver_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить водителя Сидоров Сидор?"));
    EXPECT_EQ(db->get_driver_by_id(driver_id)->value(QStringLiteral("is_active")).toLongLong(), 1);

    select_row(row_of(QStringLiteral("Сидоров Сидор")));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_driver_button");
    // The row can still be read by id after the deletion. It is only marked inactive, which keeps
    // the history entries pointing at a real driver.
    EXPECT_EQ(db->get_driver_by_id(driver_id)->value(QStringLiteral("is_active")).toLongLong(), 0);
    EXPECT_EQ(row_of(QStringLiteral("Сидоров Сидор")), -1);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Водитель удален"));
    EXPECT_TRUE(db->get_vehicle_by_id(vehicle_id)->value(QStringLiteral("driver_id")).isNull());
    const RecordList history = db->get_assignments();
    ASSERT_EQ(history.size(), 1);
    // The assignment is closed with an end date, not erased: the history still has its one entry.
    EXPECT_FALSE(history.first().value(QStringLiteral("unassignment_date")).isNull());

    // The removed driver is offered nowhere any more.
    QStringList offered;
    // Opens the assignment dialog to read its driver list, then saves nothing. The list should
    // hold the prompt entry and the one driver who is still active.
    const DialogRun run =
        widget_driver::drive_dialog<AssignmentDialog>([&] { window->assignments_tab()->add_assignment(); },
                                                      [&](AssignmentDialog &dialog) {
                                                          auto *drivers = child<QComboBox>(dialog, "driver_id");
                                                          for (int index = 0; index < drivers->count(); ++index) {
                                                              offered << drivers->itemText(index);
                                                          }
                                                      });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(offered, QStringList({QStringLiteral("Выберите водителя"), QStringLiteral("Алексеев Алексей")}));
}

// Sets up two vehicles for the first driver, one of which has since passed to the second. Deleting
// the first driver must release a vehicle only if it still names that driver: the shared one keeps
// the second driver, and the other one ends up with none.
TEST_F(DriversTabTest, RemovingADriverLeavesAVehicleAnotherDriverTookOver)
{
    const qint64 first_driver = insert_driver(QStringLiteral("Сидоров Сидор"));
    const qint64 second_driver = insert_driver(QStringLiteral("Алексеев Алексей"));
    const qint64 shared = insert_vehicle(QStringLiteral("А123ВВ777"));
    const qint64 own = insert_vehicle(QStringLiteral("В456ОР77"));
    const auto assign = [&](qint64 driver_id, qint64 vehicle_id, const char *date) {
        db->add_assignment({{QStringLiteral("driver_id"), driver_id},
                            {QStringLiteral("vehicle_id"), vehicle_id},
                            {QStringLiteral("assignment_date"), QLatin1String(date)}});
    };
    assign(first_driver, shared, "2024-03-01");
    assign(second_driver, shared, "2024-03-10"); // the vehicle now names the second driver
    assign(first_driver, own, "2024-03-01");
    open_window();

    select_row(row_of(QStringLiteral("Сидоров Сидор")));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_driver_button");

    EXPECT_EQ(db->get_vehicle_by_id(shared)->value(QStringLiteral("driver_id")).toLongLong(), second_driver);
    EXPECT_TRUE(db->get_vehicle_by_id(own)->value(QStringLiteral("driver_id")).isNull());
    // The vehicle table shows it at its next refresh.
    VehiclesTab *vehicles = window->vehicles_tab();
    click(*vehicles, "refresh_vehicles_button");
    QTableWidget *vehicles_table = vehicles->vehicles_table();
    ASSERT_EQ(vehicles_table->rowCount(), 2);
    EXPECT_EQ(vehicles_table->item(0, 1)->text(), QStringLiteral("А123ВВ777"));
    EXPECT_EQ(vehicles_table->item(0, 7)->text(), QStringLiteral("Алексеев Алексей"));
    // The second vehicle had the removed driver, so its driver column is empty after the refresh.
    EXPECT_EQ(vehicles_table->item(1, 7)->text(), QString());
}

TEST_F(DriversTabTest, CtrlDOpensTheDialogFromAnotherTab)
{
    open_window();
    // The drivers tab sits at index 2, as the first test checks through its title, so index 4 is a
    // different page and the shortcut has to work from outside its own tab.
    window->tab_widget()->setCurrentIndex(4);
    QApplication::setActiveWindow(window.get());
    // Qt delivers shortcuts to the active window. Activation can take a while, and a key sent too
    // early would open nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    const DialogRun run =
        drive_dialog([&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_D, Qt::ControlModifier); },
                     [&](DriverDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить водителя"));
                         EXPECT_EQ(dialog.parentWidget(), window.get());
                         // Name and licence number are the two fields the dialog insists on, so
                         // this is the least input that OK accepts.
                         type_text(child<QLineEdit>(dialog, "full_name"), QStringLiteral("Петров"));
                         type_text(child<QLineEdit>(dialog, "driver_license"), QStringLiteral("1"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // The user stays on the page they were on, while the hidden drivers table has already picked
    // up the new row.
    EXPECT_EQ(window->tab_widget()->currentIndex(), 4);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(child<QPushButton>(*tab, "add_driver_button")->toolTip(), QStringLiteral("Горячая клавиша: Ctrl+D"));
}

// Covers a save that arrives after the record has gone. The dialog was filled while the driver was
// active, and the removal happens between typing and pressing OK.
TEST_F(DriversTabTest, SavingADriverRemovedMeanwhileSaysSoAndWritesNothing)
{
    const qint64 id = insert_driver(QStringLiteral("Сидоров Сидор"));
    open_window();
    select_row(0);

    const DialogRun run = drive_dialog([&] { click(*tab, "edit_driver_button"); },
                                       [&](DriverDialog &dialog) {
                                           retype(child<QLineEdit>(dialog, "full_name"), QStringLiteral("Другой"));
                                           // A second copy of the program removes the driver.
                                           DatabaseManager().delete_driver(id);
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    // The dialog closes even though nothing was saved. The user learns the reason from the single
    // warning box.
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    expect_warning(QStringLiteral("Запись не найдена: она была удалена"));
    // The old name shows that the edit did not reach the removed row, and the flag below shows
    // that saving did not bring the driver back.
    EXPECT_EQ(db->get_driver_by_id(id)->value(QStringLiteral("full_name")).toString(), QStringLiteral("Сидоров Сидор"));
    EXPECT_EQ(db->get_driver_by_id(id)->value(QStringLiteral("is_active")).toLongLong(), 0);
    EXPECT_EQ(table->rowCount(), 0) << "the tab has refreshed";
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Водитель обновлен"));
}

TEST_F(DriversTabTest, StoreErrorsAreShownAndTheTabKeepsWhatItShowed)
{
    insert_driver(QStringLiteral("Сидоров Сидор"));
    open_window();
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    const QVector<Case> cases = {
        {"refresh",
         [&] {
             click(*tab, "refresh_drivers_button");
         }},
        {"delete",
         [&] {
             // Without a selected row the button would stop at its own warning and never reach the
             // store. The Yes below is needed for the same reason.
             select_row(0);
             prompt->answer_question(QMessageBox::Yes);
             click(*tab, "delete_driver_button");
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        prompt->clear();
        // Renaming the table makes any query on drivers fail with SQLite's "no such table", a
        // simple way to produce a real store error. The name is restored right after the action,
        // before the checks, so that the next case and the final query can read the table again.
        exec_sql(QStringLiteral("ALTER TABLE drivers RENAME TO drivers_away"));
        test.act();
        exec_sql(QStringLiteral("ALTER TABLE drivers_away RENAME TO drivers"));
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_TRUE(prompt->last().text.contains(QStringLiteral("no such table"))) << prompt->last().text.toStdString();
        // A failed reload must not leave the table empty: the old row is still there after either
        // action.
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(cell(0, 1), QStringLiteral("Сидоров Сидор"));
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM drivers")).toLongLong(), 1);
}

// A new driver with a removed driver's licence number offers that driver
// back: Yes restores them (and opens them for editing), No adds the new one,
// as two drivers may share a number.
TEST_F(DriversTabTest, RemovedDriversLicenceOffersThemBack)
{
    open_window();
    struct Case
    {
        QMessageBox::StandardButton answer;
        qlonglong drivers_after;
        int removed_active_after;
        QString status;
    };
    for (const Case &c : {Case{QMessageBox::Yes, 1, 1, QStringLiteral("Водитель обновлен")},
                          Case{QMessageBox::No, 2, 0, QStringLiteral("Водитель добавлен")}}) {
        SCOPED_TRACE(c.answer == QMessageBox::Yes ? "yes" : "no");
        // Each round starts from an empty table, so drivers_after counts this round's rows alone:
        // the restored driver on Yes, the removed one plus the new one on No.
        exec_sql(QStringLiteral("DELETE FROM drivers"));
        const qint64 removed = insert_driver(QStringLiteral("Петров Пётр"));
        exec_sql(QStringLiteral("UPDATE drivers SET is_active = 0 WHERE id = ?"), {removed});
        // The rows were changed by SQL while the window was open, so the tab has to be told to
        // read them again.
        tab->refresh();
        prompt->clear();
        prompt->answer_question(c.answer);
        QString edited_name;
        // The callbacks are handed out in the order the dialogs open, and the result is how many
        // opened. On Yes the restored driver's edit dialog follows the first one, which makes two.
        // On No the second callback never runs and edited_name stays empty.
        const int opened = drive_dialogs<DriverDialog>(
            [&] { click(*tab, "add_driver_button"); },
            {[](DriverDialog &dialog) {
                 type_text(child<QLineEdit>(dialog, "full_name"), QStringLiteral("Петров П."));
                 // Written without the space that the stored 77 01 123456 has after its first two
                 // digits. The offer must still appear, so numbers are matched regardless of that
                 // spacing.
                 type_text(child<QLineEdit>(dialog, "driver_license"), QStringLiteral("7701 123456"));
                 click(dialog, "ok_button");
             },
             [&](DriverDialog &next) {
                 edited_name = child<QLineEdit>(next, "full_name")->text();
                 click(next, "ok_button");
             }});
        EXPECT_EQ(opened, c.answer == QMessageBox::Yes ? 2 : 1);
        // value(0) gives an empty entry if no box was shown, so the comparison fails cleanly and
        // does not read past the end.
        EXPECT_EQ(prompt->shown().value(0).text,
                  QStringLiteral("Водитель Петров Пётр с ВУ 77 01 123456 был удалён. Восстановить его?"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM drivers")).toLongLong(), c.drivers_after);
        EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM drivers WHERE id = ?"), {removed}).toInt(),
                  c.removed_active_after);
        // The edit dialog shows the stored full name and not the typed "Петров П.", so restoring
        // brings the old record back unchanged.
        EXPECT_EQ(edited_name, c.answer == QMessageBox::Yes ? QStringLiteral("Петров Пётр") : QString());
        EXPECT_EQ(window->status_bar()->currentMessage(), c.status);
    }
}

TEST_F(DriversTabTest, ShowRemovedListsThemGreyedAndRestoreBringsOneBack)
{
    insert_driver(QStringLiteral("Иванов Иван"));
    const qint64 removed = insert_driver(QStringLiteral("Яковлев Яков"));
    exec_sql(QStringLiteral("UPDATE drivers SET is_active = 0 WHERE id = ?"), {removed});
    open_window();
    ASSERT_EQ(table->rowCount(), 1);
    auto *show = child<QCheckBox>(*tab, "show_removed_drivers");
    ASSERT_NE(show, nullptr);
    // A checkbox reacts to clicks on its box and label, not on the whole widget. A point 5 pixels
    // from the left edge at half height hits the box even if the layout has stretched the widget.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
    ASSERT_EQ(table->rowCount(), 2);
    // Removed drivers are sorted in by name with the others, so Яковлев follows Иванов at row 1.
    // The italic font is what sets him apart here.
    ASSERT_EQ(row_of(QStringLiteral("Яковлев Яков")), 1);
    EXPECT_TRUE(table->item(1, 1)->font().italic());

    select_row(1);
    // A removed driver can be selected but not edited: the button answers with a warning that
    // points to the restore button.
    click(*tab, "edit_driver_button");
    expect_warning(QStringLiteral("Водитель удалён: сначала верните его кнопкой «Восстановить»"));
    select_row(1);
    click(*tab, "restore_drivers_button");
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM drivers WHERE id = ?"), {removed}).toInt(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Водитель восстановлен"));
    EXPECT_FALSE(table->item(1, 1)->font().italic());

    // Unticking the box hides removed drivers again. Both rows staying shows that the restored
    // driver now counts as active and is not just still on display.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
    EXPECT_EQ(table->rowCount(), 2) << "both are active now";
}

} // namespace
