/*
 * Runs the vehicles page of the real main window against a database, by clicking and typing as a
 * user would, and checks what reaches the table, the store and the rest of the window. The fixture
 * builds the window, makes the page current and finds its table; tests then put rows in by SQL and
 * call refresh() so that the table catches up with them. Dialog tests pass two functions, one that
 * opens the dialog and one that acts inside it, and read the outcome from the returned run.
 * Message boxes are normally answered and recorded by the shared scripted prompt, so an answer has
 * to be set before the click that asks. Results are read back by SQL as well as from the widgets,
 * which keeps a wrong display and a wrong save apart.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/table_checks.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <ostream>
#include <utility>

namespace {

using namespace widget_driver;

// Fixes the dialog type so that the tests need not name it. The qualified call inside is required:
// an unqualified drive_dialog would find this wrapper, which is not a template. In the result,
// opened tells whether the dialog came up at all and still_open whether it was still there after
// act, which is how a refused save is told from an accepted one.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(VehicleDialog &)> &act)
{
    return widget_driver::drive_dialog<VehicleDialog>(open, act);
}

// Types the three fields that the dialog insists on and leaves the others at their defaults. Empty
// or blank strings are allowed, and the refusal cases use them to make one rule fail.
void fill_required(VehicleDialog &dialog, const QString &plate, const QString &brand, const QString &model)
{
    type_text(child<QLineEdit>(dialog, "license_plate"), plate);
    type_text(child<QLineEdit>(dialog, "brand"), brand);
    type_text(child<QLineEdit>(dialog, "model"), model);
}

// Holds plain pointers to the page and its table. Both belong to the window's widget tree, so they
// are valid for as long as the window is and must not be deleted here.
class VehiclesTabTest : public MainWindowFixture
{
protected:
    // The base set-up comes first because the window is built on what it prepares. A failed ASSERT
    // here keeps the test body from running, so the tests can use tab and table without checking
    // them for null again.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window = std::make_unique<MainWindow>();
        // The pages are shown from the event loop, as at a real start; a
        // page fills itself when it is first shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Lets events still queued after the window is exposed run before the page is taken and
        // made current.
        QApplication::processEvents();
        tab = window->vehicles_tab();
        window->tab_widget()->setCurrentWidget(tab);
        table = tab->findChild<QTableWidget *>(QStringLiteral("vehicles_table"));
        ASSERT_NE(table, nullptr);
        // Drops whatever was recorded while the window started, so that tests which expect exactly
        // one message count from zero.
        prompt->clear();
    }

    // Returns the id of the row just added by taking the highest one, which works because ids grow
    // as drivers are inserted. Adding a driver with an explicit lower id would break this.
    qint64 insert_driver(const QString &name)
    {
        exec_sql(QStringLiteral("INSERT INTO drivers (full_name) VALUES (?)"), {name});
        return scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    }

    // Stores a vehicle straight in the table, past the dialog and its checks, and returns its id
    // by looking the plate up again. The plate must therefore be unique within a test. The fixed
    // values are relied on elsewhere: 98765 is expected as "98 765" in the mileage column, and
    // 2018, "C" and 2024-09-01 in the edit dialog. The other dates stay unset, and is_active = 0
    // makes a removed vehicle.
    qint64 insert_vehicle(const QString &plate, int is_active = 1, const QVariant &driver_id = QVariant())
    {
        exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model, year, category, engine_type, "
                                "osago_date, driver_id, current_mileage, is_active) "
                                "VALUES (?, 'MAN', 'TGX', 2018, 'C', 'Дизель', '2024-09-01', ?, 98765, ?)"),
                 {plate, driver_id, is_active});
        return scalar(QStringLiteral("SELECT id FROM vehicles WHERE license_plate = ?"), {plate}).toLongLong();
    }

    // Finds a row by the text in column 1, the plate, and gives -1 when no row shows it. Rows are
    // looked up afresh after a refill since a vehicle's row number can change.
    int row_of(const QString &plate) const
    {
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 1) && table->item(row, 1)->text() == plate) {
                return row;
            }
        }
        return -1;
    }

    QString cell(int row, int column) const { return widget_reading::cell(table, row, column); }

    void select_row(int row) { widget_reading::select_row(table, row); }

    // Counts removed vehicles too, as there is no is_active condition. That makes it fit to prove
    // that nothing was inserted, but not that something was removed.
    qlonglong vehicle_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toLongLong(); }

    // The overview card follows the register.
    void expect_active_vehicles_card(int count)
    {
        // The label is searched for by object name in the whole window, so the check also covers
        // the path from a change on this page to another one. An ASSERT that fails here leaves
        // this helper, not the calling test.
        const auto *label = window->findChild<QLabel *>(QStringLiteral("active_vehicles"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::number(count));
    }

    // The incomes tab's vehicle filter lists exactly the active plates and
    // stands on "Все".
    void expect_vehicle_filter(const QStringList &plates)
    {
        ASSERT_NE(window->incomes_tab(), nullptr);
        const QComboBox *filter = window->incomes_tab()->vehicle_filter();
        ASSERT_NE(filter, nullptr);
        QStringList items;
        // Starts at 1 because entry 0 is the "Все" choice, checked on its own below. The lists are
        // compared in order, so plates must be passed in the order in which the filter shows them.
        for (int index = 1; index < filter->count(); ++index) {
            items << filter->itemText(index);
        }
        EXPECT_EQ(filter->itemText(0), QStringLiteral("Все"));
        EXPECT_EQ(filter->currentIndex(), 0);
        EXPECT_EQ(items, plates);
    }

    // Gives the first recorded message of a kind, for cases where a later message has already
    // replaced it as the last one. When there is none the result is default-made with an empty
    // kind, which a caller can test to prove that a message was not shown.
    ScriptedPrompt::Shown find_shown(const QString &kind) const
    {
        for (const auto &shown : prompt->shown()) {
            if (shown.kind == kind) {
                return shown;
            }
        }
        return {};
    }

    VehiclesTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

// Pins the column layout that the other tests address by number, such as 1 for the plate, 3 for
// the brand, 7 for the driver and 8 for the mileage. Moving a column means changing those numbers
// as well.
TEST_F(VehiclesTabTest, TableIsADisplayWithTheIdColumnHidden)
{
    insert_vehicle(QStringLiteral("В777ОО77"));
    tab->refresh();

    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_FALSE(table->isSortingEnabled());
    ASSERT_EQ(table->columnCount(), 13);
    EXPECT_EQ(table->horizontalHeaderItem(8)->text(), QStringLiteral("Пробег"));
    EXPECT_EQ(table->horizontalHeaderItem(12)->text(), QStringLiteral("Калибровка"));

    // Typing on a selected row changes nothing (F2 opens the dialog, not a cell editor).
    select_row(0);
    type_text(table, QStringLiteral("X"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("В777ОО77"));
    // The stored 98765 is shown with its thousands set apart, so the cell text cannot be compared
    // with the bare number.
    EXPECT_EQ(cell(0, 8), QStringLiteral("98 765"));
    EXPECT_EQ(cell(0, 7), QString()); // no driver: empty cell
    EXPECT_EQ(window->tab_widget()->tabText(1), QStringLiteral("🚚 ТС"));
}

// Follows one vehicle the whole way: typed into the dialog, tidied, stored, shown in the table and
// passed on to the status bar, the overview card and the incomes filter.
TEST_F(VehiclesTabTest, TypedVehicleIsStoredAndShown)
{
    insert_driver(QStringLiteral("Петров Пётр Петрович"));
    // The driver chosen later is the second one inserted, so saving the first driver's id by
    // mistake would fail the check on driver_id.
    const qint64 driver_id = insert_driver(QStringLiteral("Иванов Иван Иванович"));

    const DialogRun run =
        drive_dialog([&] { click(*tab, "add_vehicle_button"); },
                     [&](VehicleDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить ТС"));
                         EXPECT_TRUE(dialog.isModal());
                         // The plate filter drops the space; the VIN stops at 17 characters.
                         type_text(child<QLineEdit>(dialog, "license_plate"), QStringLiteral("а123 вв777"));
                         // Eighteen characters are typed. The final z is cut off by the limit of
                         // 17, and the rest is stored in capitals as XTA210990Y1234567.
                         type_text(child<QLineEdit>(dialog, "vin"), QStringLiteral("xta210990y1234567z"));
                         // The blanks around the brand, the colour and the notes are there to show
                         // that they are trimmed before saving.
                         type_text(child<QLineEdit>(dialog, "brand"), QStringLiteral("  KAMAZ "));
                         type_text(child<QLineEdit>(dialog, "model"), QStringLiteral("5490"));
                         // The year box does not start empty (a new vehicle defaults to 2020), so
                         // its text has to be replaced rather than added to.
                         retype(child<QSpinBox>(dialog, "year"), QStringLiteral("2015"));
                         child<QComboBox>(dialog, "category")->setCurrentText(QStringLiteral("C"));
                         child<QComboBox>(dialog, "engine_type")->setCurrentText(QStringLiteral("Дизель"));
                         child<QDoubleSpinBox>(dialog, "engine_volume")->setValue(11.8);
                         child<QSpinBox>(dialog, "engine_power")->setValue(400);
                         child<QSpinBox>(dialog, "max_weight")->setValue(40000);
                         child<QSpinBox>(dialog, "empty_weight")->setValue(9000);
                         type_text(child<QLineEdit>(dialog, "color"), QStringLiteral("Белый "));
                         type_text(child<QLineEdit>(dialog, "country"), QStringLiteral("Россия"));
                         // This is the one date that is changed. The inspection date is left alone
                         // so that a chosen date and a default one are both checked in the same
                         // record.
                         child<QDateEdit>(dialog, "osago_date")->setDate(QDate(2024, 12, 1));
                         auto *driver = child<QComboBox>(dialog, "driver_id");
                         EXPECT_EQ(driver->itemText(0), QStringLiteral("Не назначен"));
                         // The driver is picked by name, as the position depends on how the list
                         // is ordered. If the name were missing, findText would give -1 and leave
                         // the box without a choice.
                         driver->setCurrentIndex(driver->findText(QStringLiteral("Иванов Иван Иванович")));
                         retype(child<QSpinBox>(dialog, "current_mileage"), QStringLiteral("123456"));
                         type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral("  новая машина  "));
                         click(dialog, "ok_button");
                     });
    // Comes before the other checks because the expectations inside the action run only if the
    // dialog opened. Without it a button that does nothing would fail later with less telling
    // messages.
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    const ScriptedPrompt::Shown shown = prompt->last();
    EXPECT_EQ(shown.kind, QStringLiteral("information"));
    EXPECT_EQ(shown.title, QStringLiteral("Успех"));
    EXPECT_EQ(shown.text, QStringLiteral("ТС успешно добавлено"));

    // Reads the table directly, so the stored values are judged apart from how the page formats
    // them.
    const RecordList stored = rows(QStringLiteral("SELECT * FROM vehicles"));
    ASSERT_EQ(stored.size(), 1);
    const Record &vehicle = stored.first();
    // The plate was typed as "а123 вв777" and is stored without the space and in capitals, the
    // form in which plates are compared.
    EXPECT_EQ(vehicle.value(QStringLiteral("license_plate")).toString(), QStringLiteral("А123ВВ777"));
    EXPECT_EQ(vehicle.value(QStringLiteral("vin")).toString(), QStringLiteral("XTA210990Y1234567"));
    EXPECT_EQ(vehicle.value(QStringLiteral("brand")).toString(), QStringLiteral("KAMAZ"));
    EXPECT_EQ(vehicle.value(QStringLiteral("model")).toString(), QStringLiteral("5490"));
    EXPECT_EQ(vehicle.value(QStringLiteral("year")).toLongLong(), 2015);
    EXPECT_EQ(vehicle.value(QStringLiteral("category")).toString(), QStringLiteral("C"));
    EXPECT_EQ(vehicle.value(QStringLiteral("engine_type")).toString(), QStringLiteral("Дизель"));
    EXPECT_DOUBLE_EQ(vehicle.value(QStringLiteral("engine_volume")).toDouble(), 11.8);
    EXPECT_EQ(vehicle.value(QStringLiteral("engine_power")).toLongLong(), 400);
    EXPECT_EQ(vehicle.value(QStringLiteral("max_weight")).toLongLong(), 40000);
    EXPECT_EQ(vehicle.value(QStringLiteral("empty_weight")).toLongLong(), 9000);
    EXPECT_EQ(vehicle.value(QStringLiteral("color")).toString(), QStringLiteral("Белый"));
    EXPECT_EQ(vehicle.value(QStringLiteral("country")).toString(), QStringLiteral("Россия"));
    EXPECT_EQ(vehicle.value(QStringLiteral("osago_date")).toString(), QStringLiteral("2024-12-01"));
    // The untouched date: the pinned day 2024-03-15 plus one year.
    EXPECT_EQ(vehicle.value(QStringLiteral("inspection_date")).toString(), QStringLiteral("2025-03-15"));
    // The driver is stored as an id, while column 7 of the table shows the name that belongs to
    // it.
    EXPECT_EQ(vehicle.value(QStringLiteral("driver_id")).toLongLong(), driver_id);
    EXPECT_EQ(vehicle.value(QStringLiteral("current_mileage")).toLongLong(), 123456);
    EXPECT_EQ(vehicle.value(QStringLiteral("notes")).toString(), QStringLiteral("новая машина"));

    const int row = row_of(QStringLiteral("А123ВВ777"));
    ASSERT_EQ(row, 0);
    EXPECT_EQ(cell(row, 2), QStringLiteral("XTA210990Y1234567"));
    EXPECT_EQ(cell(row, 3), QStringLiteral("KAMAZ"));
    EXPECT_EQ(cell(row, 5), QStringLiteral("2015"));
    EXPECT_EQ(cell(row, 6), QStringLiteral("C"));
    EXPECT_EQ(cell(row, 7), QStringLiteral("Иванов Иван Иванович"));
    EXPECT_EQ(cell(row, 8), QStringLiteral("123 456"));
    EXPECT_EQ(cell(row, 9), QStringLiteral("2024-12-01"));
    EXPECT_EQ(cell(row, 10), QStringLiteral("2025-03-15"));

    // The test itself calls no refresh after the save, so these checks prove that saving alone
    // updates the status bar, the card and the filter.
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТС добавлено"));
    expect_active_vehicles_card(1);
    expect_vehicle_filter({QStringLiteral("А123ВВ777")});
}

// Fixes what is written for fields the user never visits. A changed default in the dialog ends up
// in the stored data, and this is where it shows.
TEST_F(VehiclesTabTest, UntouchedFieldsStoreTheirDefaults)
{
    const DialogRun run = drive_dialog([&] { click(*tab, "add_vehicle_button"); },
                                       [&](VehicleDialog &dialog) {
                                           fill_required(dialog, QStringLiteral("Е001КХ99"), QStringLiteral("ГАЗ"),
                                                         QStringLiteral("3302"));
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    // The typeof columns are needed because toString() gives an empty string both for NULL and for
    // empty text. SQLite answers "null" for the one and "text" for the other.
    const RecordList stored = rows(QStringLiteral(
        "SELECT year, category, engine_type, engine_volume, engine_power, max_weight, empty_weight, current_mileage, "
        "driver_id, tachograph_date, osago_date, inspection_date, platon_device_date, "
        "typeof(vin) AS vin_type, vin, typeof(color) AS color_type, color, typeof(country) AS country_type, country, "
        "typeof(notes) AS notes_type, notes FROM vehicles"));
    ASSERT_EQ(stored.size(), 1);
    const Record &vehicle = stored.first();
    EXPECT_EQ(vehicle.value(QStringLiteral("year")).toLongLong(), 2020);
    EXPECT_EQ(vehicle.value(QStringLiteral("category")).toString(), QStringLiteral("B"));
    EXPECT_EQ(vehicle.value(QStringLiteral("engine_type")).toString(), QStringLiteral("Бензин"));
    EXPECT_DOUBLE_EQ(vehicle.value(QStringLiteral("engine_volume")).toDouble(), 0.0);
    for (const char *column : {"engine_power", "max_weight", "empty_weight", "current_mileage"}) {
        EXPECT_EQ(vehicle.value(QLatin1String(column)).toLongLong(), 0) << column;
    }
    // No driver is stored as NULL rather than 0, so that it cannot be taken for the id of a
    // driver.
    EXPECT_TRUE(vehicle.value(QStringLiteral("driver_id")).isNull());
    // Today (pinned 2024-03-15) plus one year, in all four.
    for (const char *column : {"tachograph_date", "osago_date", "inspection_date", "platon_device_date"}) {
        EXPECT_EQ(vehicle.value(QLatin1String(column)).toString(), QStringLiteral("2025-03-15")) << column;
    }
    // The type column's name is put together from the field's name, "vin" becoming "vin_type", and
    // must match the aliases in the query above.
    for (const char *column : {"vin", "color", "country", "notes"}) {
        EXPECT_EQ(vehicle.value(QLatin1String(column) + QStringLiteral("_type")).toString(), QStringLiteral("text"))
            << column;
        EXPECT_EQ(vehicle.value(QLatin1String(column)).toString(), QString()) << column;
    }
    // Saving without a driver must not leave an assignment row behind.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM driver_vehicle_assignment")).toLongLong(), 0);
}

// Checks the order of the rules as well as their texts: plate, then brand, then model, then
// whether the plate is taken. One message is shown per attempt, even when several fields are
// wrong.
TEST_F(VehiclesTabTest, RefusedInputShowsTheFirstFailingRuleAndKeepsTheDialog)
{
    insert_vehicle(QStringLiteral("А123ВВ777"));
    tab->refresh();

    struct Case
    {
        QString plate, brand, model, message;
    };
    // With all three fields empty the plate is reported. With plate "К1", a blank brand and an
    // empty model it is the brand, which also shows that spaces alone count as empty. The
    // duplicate cases have all fields filled, so the earlier rules pass and the plate comparison
    // is reached.
    const QVector<Case> cases = {
        {QString(), QStringLiteral("KAMAZ"), QStringLiteral("5490"), QStringLiteral("Введите госномер ТС")},
        {QString(), QString(), QString(), QStringLiteral("Введите госномер ТС")},
        {QStringLiteral("К1"), QStringLiteral("   "), QString(), QStringLiteral("Введите марку ТС")},
        {QStringLiteral("К1"), QStringLiteral("KAMAZ"), QStringLiteral("  "), QStringLiteral("Введите модель ТС")},
        // Another active vehicle holds the plate in capitals; the message names it as typed.
        {QStringLiteral("а123вв777"), QStringLiteral("KAMAZ"), QStringLiteral("5490"),
         QStringLiteral("ТС с госномером а123вв777 уже существует")},
        // Latin letters that look like the Cyrillic ones make no other plate.
        {QStringLiteral("A123BB777"), QStringLiteral("KAMAZ"), QStringLiteral("5490"),
         QStringLiteral("ТС с госномером A123BB777 уже существует")},
        {QStringLiteral("a123вb777"), QStringLiteral("KAMAZ"), QStringLiteral("5490"),
         QStringLiteral("ТС с госномером a123вb777 уже существует")},
    };
    for (const Case &test : cases) {
        // Names the case in a failure report. The plate is included because two cases share the
        // same message.
        SCOPED_TRACE(test.message.toStdString() + " / " + test.plate.toStdString());
        // Clears the record for each case, since exactly one message is expected further down.
        prompt->clear();
        QString plate_after;
        const DialogRun run = drive_dialog([&] { click(*tab, "add_vehicle_button"); },
                                           [&](VehicleDialog &dialog) {
                                               fill_required(dialog, test.plate, test.brand, test.model);
                                               click(dialog, "ok_button");
                                               // Read inside the action, while the dialog is still
                                               // known to exist, and after the click, so that it
                                               // shows what the refusal left in the field.
                                               plate_after = child<QLineEdit>(dialog, "license_plate")->text();
                                           });
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
        // The field still holds the text as typed, for example "а123вв777" in small letters. The
        // form used for the comparison is not written back into it.
        EXPECT_EQ(plate_after, test.plate);
        // One vehicle was there at the start, so a count of 1 means that the refused one was not
        // stored.
        EXPECT_EQ(vehicle_count(), 1);
    }
}

// A removed vehicle keeps its plate: adding one with it offers the removed
// one back; No refuses the plate in Russian and keeps the dialog as typed.
TEST_F(VehiclesTabTest, RemovedVehiclesPlateIsOfferedBackAndOnNoRefusedInRussian)
{
    // Stored with is_active = 0: the row is still in the table and keeps the plate taken, although
    // the page does not list it.
    insert_vehicle(QStringLiteral("В555ОО77"), 0);
    tab->refresh();
    ASSERT_EQ(table->rowCount(), 0);

    // Set ahead of the click, because the question is asked and answered while ok_button is still
    // being handled.
    prompt->answer_question(QMessageBox::No);
    QString brand_after;
    const DialogRun run = drive_dialog([&] { click(*tab, "add_vehicle_button"); },
                                       [&](VehicleDialog &dialog) {
                                           // Typed in small letters to show that the removed
                                           // vehicle is found regardless of case. The question
                                           // then names the plate in capitals.
                                           fill_required(dialog, QStringLiteral("в555оо77"), QStringLiteral("Volvo"),
                                                         QStringLiteral("FH"));
                                           click(dialog, "ok_button");
                                           brand_after = child<QLineEdit>(dialog, "brand")->text();
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(brand_after, QStringLiteral("Volvo"));
    // The question has to be searched for, as the warning that follows the answer No is by then
    // the last message.
    const ScriptedPrompt::Shown question = find_shown(QStringLiteral("question"));
    EXPECT_EQ(question.text, QStringLiteral("ТС с госномером В555ОО77 было удалено. Восстановить его?"));
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("ТС с таким госномером уже есть"));
    EXPECT_EQ(vehicle_count(), 1);
    // Together with the unchanged count this shows that No neither adds a vehicle nor revives the
    // old one.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE is_active = 1")).toLongLong(), 0);
    // An empty kind means that no information box was shown, so no success was reported.
    EXPECT_EQ(find_shown(QStringLiteral("information")).kind, QString());
}

// Yes brings the removed vehicle back with its history and opens it for editing.
TEST_F(VehiclesTabTest, RemovedVehicleBroughtBackKeepsItsHistoryAndOpensForEditing)
{
    const qint64 removed = insert_vehicle(QStringLiteral("В555ОО77"), 0);
    // Stands for the vehicle's history. It points at the vehicle by id, so it can show whether the
    // same row came back or a new one took its place.
    exec_sql(QStringLiteral("INSERT INTO incomes (date, amount, vehicle_id, income_type) "
                            "VALUES ('2026-03-01', 1500, ?, 'Наработка ТС')"),
             {removed});
    tab->refresh();
    prompt->answer_question(QMessageBox::Yes);

    QString edit_title;
    QString edit_plate;
    // Two dialogs follow from one click, so the actions are given as a list, one for each dialog
    // in the order they open. The first confirms and must be closed by the time the click returns;
    // the second only reads its title and plate.
    const int opened = drive_dialogs<VehicleDialog>([&] { click(*tab, "add_vehicle_button"); },
                                                    {[](VehicleDialog &dialog) {
                                                         // The spaces are dropped before the comparison, so
                                                         // this is the same plate as В555ОО77.
                                                         fill_required(dialog, QStringLiteral("В 555 ОО 77"),
                                                                       QStringLiteral("Volvo"), QStringLiteral("FH"));
                                                         click(dialog, "ok_button");
                                                         EXPECT_FALSE(dialog.isVisible());
                                                     },
                                                     [&](VehicleDialog &next) {
                                                         edit_title = next.windowTitle();
                                                         edit_plate = child<QLineEdit>(next, "license_plate")->text();
                                                     }});
    EXPECT_EQ(opened, 2) << "the restored vehicle opens for editing";
    EXPECT_EQ(edit_title, QStringLiteral("Редактировать ТС"));
    EXPECT_EQ(edit_plate, QStringLiteral("В555ОО77"));
    EXPECT_EQ(vehicle_count(), 1) << "no second vehicle";
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {removed}).toLongLong(), 1);
    // The income still refers to the old id, which proves that the original row was revived and
    // not copied.
    EXPECT_EQ(scalar(QStringLiteral("SELECT vehicle_id FROM incomes")).toLongLong(), removed);
    ASSERT_GE(row_of(QStringLiteral("В555ОО77")), 0);
    // The old brand is back. The "Volvo" typed into the add dialog is discarded when the removed
    // vehicle is restored.
    EXPECT_EQ(cell(row_of(QStringLiteral("В555ОО77")), 3), QStringLiteral("MAN"));
    expect_vehicle_filter({QStringLiteral("В555ОО77")});
}

// "Показать удалённые" lists the removed ones greyed; "Восстановить" brings
// the selected one back, and edit and delete leave a removed one alone.
TEST_F(VehiclesTabTest, ShowRemovedListsThemGreyedAndRestoreBringsOneBack)
{
    // One active vehicle and one removed: the active row serves as the yardstick for the colour
    // checks, and the pair makes it visible when the list includes removed ones.
    insert_vehicle(QStringLiteral("А111АА77"));
    const qint64 removed = insert_vehicle(QStringLiteral("В555ОО77"), 0);
    tab->refresh();
    auto *show = child<QCheckBox>(*tab, "show_removed_vehicles");
    auto *restore = child<QPushButton>(*tab, "restore_vehicles_button");
    ASSERT_TRUE(show && restore);
    // isVisible() is true only when the parents are shown too. The fixture has made this page
    // current, so false here really means that the button itself is hidden.
    EXPECT_FALSE(restore->isVisible());
    ASSERT_EQ(table->rowCount(), 1);

    // A checkbox reacts to clicks on its box and label, not on the empty space beside them. The
    // click is aimed close to the left edge because the middle of a stretched widget may miss.
    QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(5, show->height() / 2));
    ASSERT_TRUE(show->isChecked());
    EXPECT_TRUE(restore->isVisible());
    // Ticking the box refills the table by itself, as the test does not call refresh() here.
    ASSERT_EQ(table->rowCount(), 2);
    const int removed_row = row_of(QStringLiteral("В555ОО77"));
    ASSERT_EQ(removed_row, 1);
    // Compared with the active row instead of a fixed shade, so the test holds whichever grey is
    // used.
    EXPECT_NE(table->item(removed_row, 1)->foreground().color(), table->item(0, 1)->foreground().color());
    EXPECT_TRUE(table->item(removed_row, 1)->font().italic());

    struct Case
    {
        const char *button;
        QString warning;
    };
    for (const Case &c :
         {Case{"edit_vehicle_button", QStringLiteral("ТС удалено: сначала верните его кнопкой «Восстановить»")},
          Case{"delete_vehicle_button", QStringLiteral("ТС удалено: сначала верните его кнопкой «Восстановить»")}}) {
        SCOPED_TRACE(c.button);
        // The row is selected again for each button, so that neither case depends on the selection
        // the other one left.
        select_row(removed_row);
        prompt->clear();
        click(*tab, c.button);
        EXPECT_EQ(prompt->last().text, c.warning);
    }
    // The reverse mistake: restoring a vehicle that was never removed gives a notice and nothing
    // else.
    select_row(0);
    prompt->clear();
    click(*tab, "restore_vehicles_button");
    EXPECT_EQ(prompt->last().text, QStringLiteral("Это ТС не удалено"));

    select_row(removed_row);
    click(*tab, "restore_vehicles_button");
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {removed}).toLongLong(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТС восстановлено"));
    // The box is still ticked, so both rows stay listed. The restored one has to lose its grey,
    // which the equal colours below confirm.
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(1, 1)->foreground().color(), table->item(0, 1)->foreground().color());
    expect_vehicle_filter({QStringLiteral("А111АА77"), QStringLiteral("В555ОО77")});
}

// An edit to the plate of a removed vehicle is refused by the store, and the
// box says so in Russian, not in SQLite's words.
TEST_F(VehiclesTabTest, StoresUniquePlateRefusalIsToldInRussian)
{
    // The removed vehicle holds the plate that the edit will ask for. Unlike adding, editing does
    // not offer to bring it back, and the message shows that the refusal came while saving.
    insert_vehicle(QStringLiteral("В555ОО77"), 0);
    insert_vehicle(QStringLiteral("А111АА77"));
    tab->refresh();
    select_row(row_of(QStringLiteral("А111АА77")));
    const DialogRun run =
        drive_dialog([&] { click(*tab, "edit_vehicle_button"); },
                     [&](VehicleDialog &dialog) {
                         // The old plate must be replaced in full, since the field opens with
                         // А111АА77 in it.
                         retype(child<QLineEdit>(dialog, "license_plate"), QStringLiteral("В555ОО77"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить ТС: ТС с таким госномером уже есть"));
    // The edited vehicle still has its own plate, so the failed save did not change it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE license_plate = 'А111АА77'")).toLongLong(), 1);
}

// Covers loading and saving in one pass. The plate is left as it is, so the save must not mistake
// the vehicle for a duplicate of itself.
TEST_F(VehiclesTabTest, EditingLoadsTheVehicleAndSavesWithItsOwnPlate)
{
    const qint64 driver_id = insert_driver(QStringLiteral("Сидоров Сидор"));
    const qint64 vehicle_id = insert_vehicle(QStringLiteral("М001ММ77"), 1, driver_id);
    // A second vehicle makes sure that the dialog loads the selected row and not simply the one
    // row there is.
    insert_vehicle(QStringLiteral("Н002НН77"));
    // The driver is recorded both in the vehicle's row and as an assignment, so that the driver is
    // taken off a vehicle for which an assignment exists.
    exec_sql(QStringLiteral("INSERT INTO driver_vehicle_assignment (driver_id, vehicle_id, assignment_date) "
                            "VALUES (?, ?, '2024-01-10')"),
             {driver_id, vehicle_id});
    // Only YYYY-MM-DD is read as a date.
    exec_sql(QStringLiteral("UPDATE vehicles SET tachograph_date = '2024/10/01' WHERE id = ?"), {vehicle_id});
    tab->refresh();
    window->tab_widget()->setCurrentWidget(tab);
    select_row(row_of(QStringLiteral("М001ММ77")));

    const DialogRun run =
        drive_dialog([&] { click(*tab, "edit_vehicle_button"); },
                     [&](VehicleDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать ТС"));
                         EXPECT_EQ(child<QLineEdit>(dialog, "license_plate")->text(), QStringLiteral("М001ММ77"));
                         EXPECT_EQ(child<QSpinBox>(dialog, "year")->value(), 2018);
                         EXPECT_EQ(child<QComboBox>(dialog, "category")->currentText(), QStringLiteral("C"));
                         EXPECT_EQ(child<QComboBox>(dialog, "engine_type")->currentText(), QStringLiteral("Дизель"));
                         EXPECT_EQ(child<QDateEdit>(dialog, "osago_date")->date(), QDate(2024, 9, 1));
                         // Not stored, or not a YYYY-MM-DD date: the default stays.
                         EXPECT_EQ(child<QDateEdit>(dialog, "inspection_date")->date(), QDate(2025, 3, 15));
                         EXPECT_EQ(child<QDateEdit>(dialog, "tachograph_date")->date(), QDate(2025, 3, 15));
                         // The dialog works with the plain number, although the table shows the
                         // same value as "98 765".
                         EXPECT_EQ(child<QSpinBox>(dialog, "current_mileage")->value(), 98765);
                         auto *driver = child<QComboBox>(dialog, "driver_id");
                         EXPECT_EQ(driver->currentText(), QStringLiteral("Сидоров Сидор"));

                         retype(child<QLineEdit>(dialog, "brand"), QStringLiteral("Scania"));
                         // Entry 0 stands for no driver. Saving it must turn the stored id into
                         // NULL, and column 7 of the table must become empty.
                         driver->setCurrentIndex(0); // "Не назначен"
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Успех"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("ТС успешно обновлено"));

    // Fetched by id, as the point is that this very row was changed. The result is optional and
    // has to be checked before it is used.
    const OptionalRecord stored = db->get_vehicle_by_id(vehicle_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("license_plate")).toString(), QStringLiteral("М001ММ77"));
    EXPECT_EQ(stored->value(QStringLiteral("brand")).toString(), QStringLiteral("Scania"));
    EXPECT_TRUE(stored->value(QStringLiteral("driver_id")).isNull());

    const int row = row_of(QStringLiteral("М001ММ77"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(row, 3), QStringLiteral("Scania"));
    EXPECT_EQ(cell(row, 7), QString());
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТС обновлено"));
    EXPECT_EQ(window->tab_widget()->currentWidget(), tab);
}

// Without a selected row both buttons must stop at one warning, before any dialog or question.
TEST_F(VehiclesTabTest, EditAndDeleteWithoutARowAskForOne)
{
    insert_vehicle(QStringLiteral("Т100ТТ77"));
    tab->refresh();
    // A refill on its own selects nothing. The cases below rest on that, so it is checked first.
    ASSERT_EQ(table->currentRow(), -1);

    struct Case
    {
        const char *button;
        QString message;
    };
    for (const Case &test : {Case{"edit_vehicle_button", QStringLiteral("Выберите ТС для редактирования")},
                             Case{"delete_vehicle_button", QStringLiteral("Выберите ТС для удаления")}}) {
        SCOPED_TRACE(test.button);
        prompt->clear();
        // The action is empty because no dialog is expected. It is passed all the same so that a
        // dialog opening by mistake is noticed in run.opened.
        const DialogRun run = drive_dialog([&] { click(*tab, test.button); }, [](VehicleDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles")).toLongLong(), 1);
}

// Tries both answers on the same vehicle. Removal clears is_active and keeps the row, so the
// checks read that flag instead of counting vehicles.
TEST_F(VehiclesTabTest, DeleteAsksAndRemovesOnlyOnYes)
{
    insert_vehicle(QStringLiteral("А111АА77"));
    const qint64 doomed = insert_vehicle(QStringLiteral("Б222ББ77"));
    tab->refresh();
    // The vehicles were inserted by SQL, which the window knows nothing of. Its combo boxes are
    // refreshed by hand before the deletion, and the last check then looks for the remaining plate
    // alone.
    window->refresh_all_comboboxes();

    // No: nothing changes.
    select_row(row_of(QStringLiteral("Б222ББ77")));
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_vehicle_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    // A deletion is asked with its own kind, "warning_question", and not the plain "question" used
    // when a removed vehicle is offered back.
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить ТС Б222ББ77?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {doomed}).toLongLong(), 1);
    EXPECT_EQ(table->rowCount(), 2);

    // Yes: the vehicle is removed softly and leaves the table and the filters.
    select_row(row_of(QStringLiteral("Б222ББ77")));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_vehicle_button");
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {doomed}).toLongLong(), 0);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(row_of(QStringLiteral("Б222ББ77")), -1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТС удалено"));
    expect_active_vehicles_card(1);
    expect_vehicle_filter({QStringLiteral("А111АА77")});
}

// Checks that the shortcut belongs to the whole window: it works while another page is current,
// and that page stays current afterwards.
TEST_F(VehiclesTabTest, CtrlNOpensTheDialogFromAnotherTab)
{
    window->tab_widget()->setCurrentIndex(4);
    // Qt delivers shortcuts only in the active window. Without this and the wait below, the key
    // press could go by with no effect.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The key goes to the page that is current at that moment, so the press does not come from the
    // vehicles page.
    const DialogRun run = drive_dialog(
        [&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_N, Qt::ControlModifier); },
        [&](VehicleDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить ТС"));
            // The main window is the parent, not the vehicles page, which is hidden at this point.
            EXPECT_EQ(dialog.parentWidget(), window.get());
            // The fields are filled before cancelling so that there is something to lose: the
            // dialog must close without storing the vehicle and without a message.
            fill_required(dialog, QStringLiteral("О999ОО99"), QStringLiteral("ПАЗ"), QStringLiteral("3205"));
            click(dialog, "cancel_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(window->tab_widget()->currentIndex(), 4);
    EXPECT_EQ(vehicle_count(), 0);
    EXPECT_TRUE(prompt->shown().isEmpty());
}

// Makes the database fail for real by renaming a table, then checks that the error reaches the
// user and that the rows already shown stay. Renaming keeps the data, so the table can be put back
// for the next case.
TEST_F(VehiclesTabTest, StoreErrorsAreShownAndTheTabKeepsWhatItShowed)
{
    struct Case
    {
        const char *name;
        const char *broken_table;
        std::function<void()> act;
    };
    // The actions refer to the fixture by reference and run later in the loop, after the named
    // table has been taken away.
    const QVector<Case> cases = {
        {"refresh", "vehicles",
         [&] {
             click(*tab, "refresh_vehicles_button");
         }},
        {"delete", "vehicles",
         [&] {
             // The row is still found because the table widget keeps what it showed before the
             // store broke. The answer Yes is needed to get past the confirmation to the failing
             // statement.
             select_row(row_of(QStringLiteral("Р300РР77")));
             prompt->answer_question(QMessageBox::Yes);
             click(*tab, "delete_vehicle_button");
         }},
        // The dialog cannot read the drivers: it does not open.
        {"add", "drivers",
         [&] {
             click(*tab, "add_vehicle_button");
         }},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Starts each case from one known vehicle. Without the deletion the same plate would be
        // inserted twice, which the store refuses.
        exec_sql(QStringLiteral("DELETE FROM vehicles"));
        insert_vehicle(QStringLiteral("Р300РР77"));
        tab->refresh();
        ASSERT_EQ(table->rowCount(), 1);
        prompt->clear();
        const QString table_name = QLatin1String(test.broken_table);
        // Both %1 places take the same name, so "drivers" becomes "drivers_away". The page must
        // have been refreshed before this, or there would be nothing on show to keep.
        exec_sql(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table_name));

        const DialogRun run = drive_dialog(test.act, [](VehicleDialog &) {});
        EXPECT_FALSE(run.opened);
        const ScriptedPrompt::Shown shown = prompt->last();
        EXPECT_EQ(shown.kind, QStringLiteral("warning"));
        EXPECT_EQ(shown.title, QStringLiteral("Ошибка"));
        // Looks for SQLite's own words, which shows that the cause is passed on, not just a
        // general failure.
        EXPECT_TRUE(shown.text.contains(QStringLiteral("no such table"))) << shown.text.toStdString();
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_EQ(cell(0, 1), QStringLiteral("Р300РР77"));

        // Has to come before the next query, which reads the vehicles table under its usual name.
        // The flag then shows that the failed delete changed nothing.
        exec_sql(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(table_name));
        EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles")).toLongLong(), 1);
    }
}

// The window at a desktop size, the vehicles tab on show.
void show_tab(MainWindow &window, QWidget *tab)
{
    // Leaves a maximised or full-screen state first, so that the size set next can take effect.
    window.showNormal();
    window.resize(1600, 900);
    window.tab_widget()->setCurrentWidget(tab);
    // When this fails only the helper returns. The failure is recorded, but the calling test goes
    // on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
}

// Measures the stretch when first shown, after a refresh and after a deletion, since each refill
// could set the column widths anew.
TEST_F(VehiclesTabTest, LastColumnStaysStretchedAfterEveryRefill)
{
    insert_vehicle(QStringLiteral("А111АА77"));
    insert_vehicle(QStringLiteral("В222ВВ77"));
    show_tab(*window, tab);
    EXPECT_TRUE(last_column_fills_table(table));

    click(*tab, "refresh_vehicles_button");
    // Lets pending layout work finish, so that the widths measured are the final ones.
    QApplication::processEvents();
    EXPECT_TRUE(last_column_fills_table(table));

    select_row(row_of(QStringLiteral("В222ВВ77")));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_vehicle_button");
    QApplication::processEvents();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_TRUE(last_column_fills_table(table));
}

// The vehicle in the middle is deleted so that others remain. The table may then still have a
// current row that the user never picked, and acting on it would hit the wrong vehicle.
TEST_F(VehiclesTabTest, EditAndDeleteRefuseTheCurrentRowLeftAfterADelete)
{
    insert_vehicle(QStringLiteral("А111АА77"));
    const qint64 doomed = insert_vehicle(QStringLiteral("В222ВВ77"));
    insert_vehicle(QStringLiteral("Е333ЕЕ77"));
    tab->refresh();
    select_row(row_of(QStringLiteral("В222ВВ77")));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_vehicle_button");
    ASSERT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {doomed}).toLongLong(), 0);
    // A row is current, none is highlighted.
    ASSERT_GE(table->currentRow(), 0);
    // These two conditions are what the test is about. If the table came to clear its current row
    // as well, the cases below would no longer try this situation.
    ASSERT_TRUE(table->selectedItems().isEmpty());

    for (const auto &[button, message] :
         {std::pair<const char *, QString>{"edit_vehicle_button", QStringLiteral("Выберите ТС для редактирования")},
          std::pair<const char *, QString>{"delete_vehicle_button", QStringLiteral("Выберите ТС для удаления")}}) {
        SCOPED_TRACE(button);
        prompt->clear();
        // Yes is set on purpose: should a confirmation be asked after all, the vehicle would be
        // removed and the final count would fall from 2 to 1.
        prompt->answer_question(QMessageBox::Yes);
        const DialogRun run = drive_dialog([&] { click(*tab, button); }, [](VehicleDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().text, message);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles WHERE is_active = 1")).toLongLong(), 2);
}

// Uses a real message box, because the scripted prompt answers without a keyboard and cannot show
// which button Enter presses.
TEST_F(VehiclesTabTest, EnterOnTheDeleteConfirmationKeepsTheVehicle)
{
    const qint64 kept = insert_vehicle(QStringLiteral("А111АА77"));
    tab->refresh();
    select_row(0);
    // The real box, answered with the keyboard.
    UserPrompt::set_handler(nullptr);
    QString text;
    const DialogRun run =
        widget_driver::drive_dialog<QMessageBox>([&] { click(*tab, "delete_vehicle_button"); },
                                                 [&](QMessageBox &box) {
                                                     text = box.text();
                                                     // The default button is the one that Return presses,
                                                     // so No here is what keeps a hasty Enter from
                                                     // deleting.
                                                     EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::No));
                                                     QTest::keyClick(&box, Qt::Key_Return);
                                                 });
    // Put back before the first ASSERT, which may leave the test early. The handler is a bare
    // pointer to the prompt that the fixture owns.
    UserPrompt::set_handler(prompt.get());
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(text, QStringLiteral("Вы уверены, что хотите удалить ТС А111АА77?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT is_active FROM vehicles WHERE id = ?"), {kept}).toLongLong(), 1);
    EXPECT_EQ(table->rowCount(), 1);
}

// The second row is used, so that an edit dialog opened for the first row by mistake would show
// the wrong plate.
TEST_F(VehiclesTabTest, DoubleClickOnARowOpensItsEditDialog)
{
    insert_vehicle(QStringLiteral("А111АА77"));
    const qint64 edited = insert_vehicle(QStringLiteral("В222ВВ77"));
    tab->refresh();
    // The cell's rectangle is needed for the click, so the window must be shown and laid out at a
    // known size first.
    show_tab(*window, tab);
    const int row = row_of(QStringLiteral("В222ВВ77"));
    ASSERT_GE(row, 0);

    QString title;
    QString plate;
    // Item views receive the mouse on their viewport, and visualItemRect() gives its result in the
    // viewport's coordinates, so the two have to be used together.
    const DialogRun run =
        drive_dialog([&] { double_click(table->viewport(), table->visualItemRect(table->item(row, 3)).center()); },
                     [&](VehicleDialog &dialog) {
                         title = dialog.windowTitle();
                         plate = child<QLineEdit>(dialog, "license_plate")->text();
                         retype(child<QLineEdit>(dialog, "brand"), QStringLiteral("Volvo"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(title, QStringLiteral("Редактировать ТС"));
    EXPECT_EQ(plate, QStringLiteral("В222ВВ77"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT brand FROM vehicles WHERE id = ?"), {edited}).toString(),
              QStringLiteral("Volvo"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТС обновлено"));
}

// Tries the days on either side of both limits: expired and not expired, seven days left and
// eight.
TEST_F(VehiclesTabTest, DocumentDatesWarnInRedWhenExpiredAndOrangeWithinAWeek)
{
    // Today is pinned to 2024-03-15.
    exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model, osago_date, inspection_date, "
                            "platon_device_date, tachograph_date) "
                            "VALUES ('А111АА77', 'MAN', 'TGX', '2024-03-14', '2024-03-15', '2024-03-22', "
                            "'2024-03-23')"));
    tab->refresh();
    // The insert does not set is_active, so the row being listed also shows that a vehicle counts
    // as active by default.
    ASSERT_EQ(table->rowCount(), 1);

    const QColor red(QStringLiteral("#FF0000"));
    const QColor orange(QStringLiteral("#FF8C00"));
    // The plate's colour serves as the normal one, so that the test does not depend on the palette
    // in use.
    const QColor plain = table->item(0, 1)->foreground().color();
    struct Case
    {
        int column;
        QString text;
        QColor colour;
        QString tip;
    };
    // One day past is red. From 0 to 7 days left is orange, with the number of days in the tip:
    // the 15th gives 0 and the 22nd gives 7. The 23rd is 8 days away, so it keeps the plain colour
    // and has no tip.
    const Case cases[] = {
        {9, QStringLiteral("2024-03-14"), red, QStringLiteral("Истёк")},
        {10, QStringLiteral("2024-03-15"), orange, QStringLiteral("Истекает через 0 дн.")},
        {11, QStringLiteral("2024-03-22"), orange, QStringLiteral("Истекает через 7 дн.")},
        {12, QStringLiteral("2024-03-23"), plain, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const QTableWidgetItem *item = table->item(0, c.column);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(), c.text);
        EXPECT_EQ(item->foreground().color(), c.colour);
        EXPECT_EQ(item->toolTip(), c.tip);
    }
}

TEST_F(VehiclesTabTest, WheelOverAnUnfocusedFieldScrollsTheFormInstead)
{
    // Starts at values that the checks at the end reject. An ASSERT inside the action leaves only
    // the action, and the test would otherwise carry on with numbers that look right.
    int index_after_unfocused = -1;
    int index_after_focused = -1;
    int scroll_before = 0;
    int scroll_after = 0;
    const auto wheel_down = [](QWidget *widget) {
        turn_wheel(widget, -1);
    };
    const DialogRun run = drive_dialog([&] { click(*tab, "add_vehicle_button"); },
                                       [&](VehicleDialog &dialog) {
                                           // Makes the dialog too small for its form, so that
                                           // there is something to scroll. The check on the scroll
                                           // bar's maximum confirms it.
                                           dialog.resize(600, 400);
                                           QApplication::processEvents();
                                           auto *scroll = child<QScrollArea>(dialog, "form_scroll");
                                           auto *engine = child<QComboBox>(dialog, "engine_type");
                                           ASSERT_TRUE(scroll && engine);
                                           ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0);
                                           // The first half is meaningful only without focus, as a
                                           // focused field takes the wheel itself.
                                           ASSERT_FALSE(engine->hasFocus());
                                           // Taken just before the wheel turns, so that scrolling
                                           // caused by opening or resizing the dialog is not
                                           // counted.
                                           scroll_before = scroll->verticalScrollBar()->value();
                                           wheel_down(engine);
                                           index_after_unfocused = engine->currentIndex();
                                           scroll_after = scroll->verticalScrollBar()->value();
                                           // With the keyboard focus the field takes the wheel.
                                           QApplication::setActiveWindow(&dialog);
                                           // A widget has the focus only while its window is
                                           // active, which is why the dialog is activated first.
                                           engine->setFocus(Qt::TabFocusReason);
                                           ASSERT_TRUE(engine->hasFocus());
                                           wheel_down(engine);
                                           index_after_focused = engine->currentIndex();
                                       });
    ASSERT_TRUE(run.opened);
    // The same downward turn is used twice: without focus the choice stays at 0 and the form
    // moves, with focus the choice goes on to 1.
    EXPECT_EQ(index_after_unfocused, 0);
    EXPECT_GT(scroll_after, scroll_before);
    EXPECT_EQ(index_after_focused, 1);
    EXPECT_EQ(vehicle_count(), 0);
}

} // namespace
