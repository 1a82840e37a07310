/*
 * Runs the maintenance page of a real main window against the test database and checks both ends:
 * what the page shows and what the store holds. Tests seed rows through the store first, open the
 * window and then act as a user would, clicking named buttons and filling the dialog while it is
 * open. Messages and confirmations go to the fixture's prompt, which records them and gives
 * prepared answers. The order matters, because the work type filter is filled when the window
 * starts, and rows seeded later reach the table only through a reload. Several tests also read the
 * overview page, since saving or deleting an entry has to update it too.
 */
#include "tests/support/log_capture.h"
#include "tests/views/service/service_tab_fixture.h"
#include "views/service/maintenance_dialog.h"
#include "views/service/maintenance_tab.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>

#include <functional>

namespace {

using namespace widget_driver;
using namespace service_test;

// First entry of both filter combos, at index 0. Clearing the filters returns to it.
const QString all_text = QStringLiteral("Все");

// Fixes the dialog type so that tests can pass plain lambdas. The first callback triggers the
// dialog and the second works on it once it is open. The result tells whether a dialog opened at
// all and whether it was still open after the second callback, which is how tests tell a refused
// save from an accepted one.
DialogRun drive(const std::function<void()> &open, const std::function<void(MaintenanceDialog &)> &act)
{
    return widget_driver::drive_dialog<MaintenanceDialog>(open, act);
}

// Adds the page under test and its table to the shared service fixture, which supplies the window,
// the store and the prompt.
class MaintenanceTabTest : public ServiceTabFixture
{
protected:
    // Call this after seeding, because the filter combos take their entries from what the store
    // holds at that moment. A failed ASSERT here leaves only this helper, not the test that called
    // it.
    void open_tab()
    {
        open_window();
        tab = window->maintenance_tab();
        ASSERT_NE(tab, nullptr);
        show_page(tab);
        table = child<QTableWidget>(*tab, "maintenance_table");
        ASSERT_NE(table, nullptr);
    }

    // Writes straight to the store, so an open table does not show the entry until it is reloaded.
    // Mileage defaults to an invalid QVariant, which stands for "not given" and is stored as NULL.
    qint64 add_entry(qint64 vehicle_id, const QString &date, const QString &work_type, const QVariant &mileage = {},
                     double work_cost = 0, double parts_cost = 0)
    {
        db->add_maintenance({{QStringLiteral("vehicle_id"), vehicle_id},
                             {QStringLiteral("date"), date},
                             {QStringLiteral("mileage"), mileage},
                             {QStringLiteral("work_type"), work_type},
                             {QStringLiteral("executor"), QString()},
                             {QStringLiteral("work_cost"), work_cost},
                             {QStringLiteral("parts_cost"), parts_cost},
                             {QStringLiteral("notes"), QString()}});
        // Must directly follow the insert, before another row goes into the same table.
        return last_id("maintenance");
    }

    // The overview's latest operations as "type | category | plate | amount".
    QStringList overview_operations() const
    {
        auto *operations = window->findChild<QTableWidget *>(QStringLiteral("operations_table"));
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns a list. The loop condition below therefore has to guard against
        // null itself.
        EXPECT_NE(operations, nullptr);
        QStringList rows;
        for (int row = 0; operations && row < operations->rowCount(); ++row) {
            // Column 0 is left out; columns 1 to 4 hold the four parts in the order given above.
            rows << QStringList{cell(operations, row, 1), cell(operations, row, 2), cell(operations, row, 3),
                                cell(operations, row, 4)}
                        .join(QStringLiteral(" | "));
        }
        return rows;
    }

    // Both pointers are null until open_tab succeeds, and they refer to widgets that live in the
    // window.
    MaintenanceTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

TEST_F(MaintenanceTabTest, PageHasItsFiltersAndNineColumns)
{
    // The plates, and the work types below, are added against alphabetical order, so the combo
    // checks prove that the entries are sorted and not just listed as inserted.
    const qint64 first = add_vehicle(QStringLiteral("В200ВВ77"));
    add_vehicle(QStringLiteral("А100АА77"));
    add_entry(first, QStringLiteral("2024-03-01"), QStringLiteral("Шиномонтаж"));
    add_entry(first, QStringLiteral("2024-03-02"), QStringLiteral("Замена масла"));
    open_tab();

    // Tab positions count from zero, so this is the eighth tab. Moving a page in the window breaks
    // this check.
    EXPECT_EQ(window->tab_widget()->indexOf(tab), 7);
    EXPECT_EQ(window->tab_widget()->tabText(7), QStringLiteral("🔧 Техобслуживание"));
    EXPECT_EQ(combo_texts(child<QComboBox>(*tab, "maintenance_work_type_filter")),
              (QStringList{all_text, QStringLiteral("Замена масла"), QStringLiteral("Шиномонтаж")}));
    QComboBox *vehicle = tab->vehicle_filter();
    // The accessor and the lookup by object name must lead to the same widget, as other tests use
    // either one.
    ASSERT_EQ(vehicle, child<QComboBox>(*tab, "maintenance_vehicle_filter"));
    EXPECT_EQ(combo_texts(vehicle), (QStringList{all_text, QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77")}));
    // The "all" entry carries no vehicle id, which sets it apart from entries that name a vehicle.
    EXPECT_TRUE(vehicle->itemData(0).isNull());
    EXPECT_EQ(header_texts(table), (QStringList{QStringLiteral("ID"), QStringLiteral("Дата"), QStringLiteral("ТС"),
                                                QStringLiteral("Пробег"), QStringLiteral("Вид работ"),
                                                QStringLiteral("Исполнитель"), QStringLiteral("Стоимость работ"),
                                                QStringLiteral("Стоимость запчастей"), QStringLiteral("Примечания")}));
    // The id column is hidden from the user but still filled, which lets tests compare it and find
    // rows by id.
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // Newest date first, the reverse of the order in which the two entries were added.
    EXPECT_EQ(column_texts(table, 1), (QStringList{QStringLiteral("2024-03-02"), QStringLiteral("2024-03-01")}));
}

TEST_F(MaintenanceTabTest, EntryWithCostsIsStoredListedAndShownInTheOverview)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    open_tab();

    // The whole dialog is checked and filled inside the second callback, because it exists only
    // while it is open.
    const DialogRun run =
        drive([&] { click(*tab, "add_maintenance_button"); },
              [&](MaintenanceDialog &dialog) {
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить ТО"));
                  EXPECT_TRUE(dialog.isModal());
                  EXPECT_EQ(dialog.size(), QSize(500, 450));
                  EXPECT_EQ(dialog.parentWidget(), window.get());
                  auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                  EXPECT_EQ(combo_texts(vehicle),
                            (QStringList{QStringLiteral("Выберите ТС *"), QStringLiteral("А123ВС77 - КАМАЗ 5490")}));
                  auto *mileage = child<QSpinBox>(dialog, "mileage");
                  // An untouched mileage shows words in place of a number. The same state must end
                  // up as NULL in the store, which is checked after saving.
                  EXPECT_EQ(mileage->text(), QStringLiteral("Не указан"));
                  EXPECT_EQ(mileage->maximum(), 9999999);
                  // The default date is moved back by one day further down, so the stored
                  // 2024-03-14 proves that the field was read and the default was not written.
                  EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 15));
                  auto *work_cost = child<QDoubleSpinBox>(dialog, "work_cost");
                  EXPECT_EQ(work_cost->prefix(), QStringLiteral("₽ "));
                  EXPECT_DOUBLE_EQ(work_cost->maximum(), 1000000.0);
                  EXPECT_EQ(child<QLabel>(dialog, "required_hint")->text(), QStringLiteral("* - обязательные поля"));

                  vehicle->setCurrentIndex(1);
                  child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 14));
                  // The spaces around this and the next texts are deliberate: the stored values
                  // are expected without them.
                  type_text(child<QLineEdit>(dialog, "work_type"), QStringLiteral("  Замена колодок  "));
                  type_text(child<QLineEdit>(dialog, "executor"), QStringLiteral(" ИП Иванов "));
                  // The amount is given as whole and fractional parts, and typed_amount joins them
                  // into the text to type. retype replaces what the field already holds.
                  retype(work_cost, typed_amount(QStringLiteral("1500"), QStringLiteral("00")));
                  // A single fractional digit means tenths: 2350 and 5 become 2350.5 in the store
                  // and 2 350,50 in the table.
                  retype(child<QDoubleSpinBox>(dialog, "parts_cost"),
                         typed_amount(QStringLiteral("2350"), QStringLiteral("5")));
                  type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral(" передние "));
                  click(dialog, "ok_button");
              });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // A successful save reports in the status bar only and shows no message box.
    EXPECT_TRUE(prompt->shown().isEmpty());

    // Reads the raw row with SQL, so a formatting or display mistake in the table cannot hide a
    // wrong stored value.
    const RecordList stored = rows(QStringLiteral("SELECT * FROM maintenance"));
    ASSERT_EQ(stored.size(), 1);
    const Record &entry = stored.first();
    EXPECT_EQ(entry.value(QStringLiteral("vehicle_id")).toLongLong(), vehicle_id);
    EXPECT_EQ(entry.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-14"));
    // NULL and not 0, since a zero would claim a known odometer reading.
    EXPECT_TRUE(entry.value(QStringLiteral("mileage")).isNull());
    EXPECT_EQ(entry.value(QStringLiteral("work_type")).toString(), QStringLiteral("Замена колодок"));
    EXPECT_EQ(entry.value(QStringLiteral("executor")).toString(), QStringLiteral("ИП Иванов"));
    EXPECT_DOUBLE_EQ(entry.value(QStringLiteral("work_cost")).toDouble(), 1500.0);
    EXPECT_DOUBLE_EQ(entry.value(QStringLiteral("parts_cost")).toDouble(), 2350.5);
    EXPECT_EQ(entry.value(QStringLiteral("notes")).toString(), QStringLiteral("передние"));

    ASSERT_EQ(table->rowCount(), 1);
    // The row must appear without a manual refresh. The empty fourth cell is the mileage that was
    // not given, and both costs are shown with grouped thousands and two decimals.
    EXPECT_EQ(row_cells(table, 0), (QStringList{QString::number(entry.value(QStringLiteral("id")).toLongLong()),
                                                QStringLiteral("2024-03-14"), QStringLiteral("А123ВС77"), QString(),
                                                QStringLiteral("Замена колодок"), QStringLiteral("ИП Иванов"),
                                                QStringLiteral("1 500,00 ₽"), QStringLiteral("2 350,50 ₽"),
                                                QStringLiteral("передние")}));
    // Tested as a bit, because the alignment value may also carry a vertical flag.
    EXPECT_TRUE(table->item(0, 6)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(table->item(0, 7)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТО добавлено"));
    // The overview shows one amount per entry, the sum of both costs: 1500.00 + 2350.50 = 3850.50.
    EXPECT_EQ(overview_operations(),
              QStringList{QStringLiteral(
                  "Техобслуживание | Замена колодок | А123ВС77 | 3 850,50 ₽")});
}

TEST_F(MaintenanceTabTest, MileageNotGivenStaysNullThroughEditAndReload)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    // One entry without mileage and one with it, so that the edit below can be checked in both
    // directions.
    const qint64 blank = add_entry(vehicle_id, QStringLiteral("2024-03-10"), QStringLiteral("Мойка"));
    const qint64 given = add_entry(vehicle_id, QStringLiteral("2024-03-01"), QStringLiteral("ТО-1"), 150000);
    open_tab();
    // Rows are looked up by id and not by position, so these checks do not depend on the sort
    // order.
    EXPECT_EQ(cell(table, row_of(table, blank), 3), QString());
    EXPECT_EQ(cell(table, row_of(table, given), 3), QStringLiteral("150 000"));

    select_row(table, row_of(table, blank));
    const DialogRun run = drive([&] { click(*tab, "edit_maintenance_button"); },
                                [&](MaintenanceDialog &dialog) {
                                    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать ТО"));
                                    // NULL has to come back as the "not given" text. If it were
                                    // loaded as an ordinary number, saving would turn an unknown
                                    // mileage into a known one.
                                    EXPECT_EQ(child<QSpinBox>(dialog, "mileage")->text(), QStringLiteral("Не указан"));
                                    EXPECT_EQ(child<QLineEdit>(dialog, "work_type")->text(), QStringLiteral("Мойка"));
                                    // Only the notes change, so whatever happens to the mileage
                                    // comes from loading and saving it unchanged.
                                    type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral("кузов"));
                                    click(dialog, "ok_button");
                                });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    const OptionalRecord stored = db->get_maintenance_by_id(blank);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->value(QStringLiteral("mileage")).isNull());
    EXPECT_EQ(stored->value(QStringLiteral("notes")).toString(), QStringLiteral("кузов"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТО обновлено"));

    // Setting the field back to zero takes a given mileage away.
    select_row(table, row_of(table, given));
    drive([&] { click(*tab, "edit_maintenance_button"); },
          [&](MaintenanceDialog &dialog) {
              auto *mileage = child<QSpinBox>(dialog, "mileage");
              EXPECT_EQ(mileage->value(), 150000);
              // Zero is the field's way of saying "not given", so typing it has to store NULL,
              // which the checks after the dialog confirm.
              retype(mileage, QStringLiteral("0"));
              click(dialog, "ok_button");
          });
    EXPECT_TRUE(db->get_maintenance_by_id(given)->value(QStringLiteral("mileage")).isNull());
    // The table shows an empty cell and not "0" for the mileage that was taken away.
    EXPECT_EQ(cell(table, row_of(table, given), 3), QString());
}

TEST_F(MaintenanceTabTest, RefusedInputKeepsTheDialogOpenWithTheFirstRulesMessage)
{
    add_vehicle(QStringLiteral("А123ВС77"));
    open_tab();
    // One refused input: whether a vehicle is picked, what is typed as work type, and the message
    // expected for it.
    struct Case
    {
        const char *name;
        bool vehicle;
        QString work_type;
        QString message;
    };
    // The vehicle is checked before the work type, so the first case, which breaks both rules,
    // reports only the vehicle. The last case shows that three spaces count as empty.
    const QVector<Case> cases = {
        {"nothing chosen", false, QString(), QStringLiteral("Выберите ТС")},
        {"no vehicle", false, QStringLiteral("Мойка"), QStringLiteral("Выберите ТС")},
        {"no work type", true, QString(), QStringLiteral("Введите вид работ")},
        {"blank work type", true, QStringLiteral("   "), QStringLiteral("Введите вид работ")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Earlier cases leave their message in the prompt. Without this the check for exactly one
        // message would fail from the second case on.
        prompt->clear();
        const DialogRun run = drive([&] { click(*tab, "add_maintenance_button"); },
                                    [&](MaintenanceDialog &dialog) {
                                        // Index 0 is the "choose a vehicle" placeholder and index
                                        // 1 is the only vehicle.
                                        child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(test.vehicle ? 1 : 0);
                                        type_text(child<QLineEdit>(dialog, "work_type"), test.work_type);
                                        click(dialog, "ok_button");
                                    });
        ASSERT_TRUE(run.opened);
        // Refusal must not close the dialog, or the user would lose what was already typed.
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
    }
    // Checked once after the loop: none of the four attempts may have left a row behind.
    EXPECT_EQ(count("maintenance"), 0);
}

TEST_F(MaintenanceTabTest, FiltersApplyOnlyOnTheirButtonsAndWorkTypesAreReadOnce)
{
    const qint64 first = add_vehicle(QStringLiteral("А100АА77"));
    const qint64 second = add_vehicle(QStringLiteral("В200ВВ77"));
    // Two vehicles crossed with two work types. Each filter alone would leave two rows, and only
    // both together leave exactly one.
    add_entry(first, QStringLiteral("2024-03-04"), QStringLiteral("Мойка"));
    add_entry(first, QStringLiteral("2024-03-03"), QStringLiteral("Шиномонтаж"));
    add_entry(second, QStringLiteral("2024-03-02"), QStringLiteral("Мойка"));
    add_entry(second, QStringLiteral("2024-03-01"), QStringLiteral("Шиномонтаж"));
    open_tab();
    auto *work_type = child<QComboBox>(*tab, "maintenance_work_type_filter");
    const QStringList all_dates = {QStringLiteral("2024-03-04"), QStringLiteral("2024-03-03"),
                                   QStringLiteral("2024-03-02"), QStringLiteral("2024-03-01")};

    choose(work_type, QStringLiteral("Мойка"));
    choose(tab->vehicle_filter(), QStringLiteral("В200ВВ77"));
    // Choosing in the combos must not reload anything: all four rows are still there until the
    // button is pressed.
    EXPECT_EQ(column_texts(table, 1), all_dates);
    click(*tab, "apply_maintenance_filters_button");
    // Both conditions have to hold at once, which leaves the wash of the second vehicle.
    EXPECT_EQ(column_texts(table, 1), QStringList{QStringLiteral("2024-03-02")});

    // A work type entered now joins the filter at the next start only.
    add_entry(first, QStringLiteral("2024-03-05"), QStringLiteral("Антикор"));
    // Clearing reloads at once, without a press of the apply button. The five rows are the four
    // seeded ones plus the one just added.
    click(*tab, "clear_maintenance_filters_button");
    EXPECT_EQ(work_type->currentIndex(), 0);
    EXPECT_EQ(tab->vehicle_filter()->currentIndex(), 0);
    EXPECT_EQ(table->rowCount(), 5);
    // findText returns -1 when there is no such entry, so the reload refreshed the table but left
    // the list of work types alone.
    EXPECT_EQ(work_type->findText(QStringLiteral("Антикор")), -1);
}

TEST_F(MaintenanceTabTest, EntryOfARemovedVehicleIsListedAndOpensWithoutAVehicle)
{
    const qint64 removed = add_vehicle(QStringLiteral("Б150ББ77"));
    const qint64 entry = add_entry(removed, QStringLiteral("2024-03-01"), QStringLiteral("Мойка"));
    // Removal happens before the window opens, so the filter is filled without this vehicle while
    // its entry stays in the store.
    remove_vehicle(removed);
    open_tab();
    ASSERT_EQ(table->rowCount(), 1);
    // History stays readable: the plate is still shown although the vehicle can no longer be
    // chosen.
    EXPECT_EQ(cell(table, 0, 2), QStringLiteral("Б150ББ77"));
    EXPECT_EQ(tab->vehicle_filter()->findText(QStringLiteral("Б150ББ77")), -1);

    select_row(table, 0);
    const DialogRun run =
        drive([&] { click(*tab, "edit_maintenance_button"); },
              [&](MaintenanceDialog &dialog) {
                  // The entry's vehicle is not among the choices, so the dialog falls back to the
                  // placeholder and does not pick some other vehicle.
                  EXPECT_EQ(child<QComboBox>(dialog, "vehicle_id")->currentText(), QStringLiteral("Выберите ТС *"));
                  // Pressing OK without choosing a vehicle runs into the same rule as a new entry,
                  // so an edit cannot silently drop the link to the removed vehicle.
                  click(dialog, "ok_button");
              });
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Выберите ТС"));
    // The refused save left the old vehicle id in the record.
    EXPECT_EQ(db->get_maintenance_by_id(entry)->value(QStringLiteral("vehicle_id")).toLongLong(), removed);
}

TEST_F(MaintenanceTabTest, DeleteAsksFirstAndRefreshesTheOverview)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    // The costs differ between the entries, so the overview check at the end can tell which one
    // survived.
    add_entry(vehicle_id, QStringLiteral("2024-03-02"), QStringLiteral("Мойка"), {}, 1000, 500);
    const qint64 doomed = add_entry(vehicle_id, QStringLiteral("2024-03-01"), QStringLiteral("ТО-1"), {}, 200, 0);
    open_tab();
    ASSERT_EQ(overview_operations().size(), 2);

    // Edit and delete need a row the user chose.
    for (const auto &[button, message] :
         {std::pair<const char *, QString>{"edit_maintenance_button", QStringLiteral("Выберите ТО для редактирования")},
          std::pair<const char *, QString>{"delete_maintenance_button", QStringLiteral("Выберите ТО для удаления")}}) {
        SCOPED_TRACE(button);
        prompt->clear();
        // The callback is empty because no dialog is expected. It is there only so that drive can
        // report whether one opened.
        const DialogRun run = drive([&] { click(*tab, button); }, [](MaintenanceDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, message);
    }

    // The older entry is the second row, so deleting simply the first row would be noticed.
    select_row(table, row_of(table, doomed));
    prompt->clear();
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_maintenance_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить запись о техобслуживании?"));
    // Answering No leaves both rows in the store.
    EXPECT_EQ(count("maintenance"), 2);

    // Selected again so that the second attempt does not depend on the selection having survived
    // the first.
    select_row(table, row_of(table, doomed));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_maintenance_button");
    EXPECT_FALSE(db->get_maintenance_by_id(doomed));
    EXPECT_EQ(column_texts(table, 1), QStringList{QStringLiteral("2024-03-02")});
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("ТО удалено"));
    // Only the other entry remains, with 1000 + 500 = 1500.00, which shows that the overview was
    // reloaded after the delete.
    EXPECT_EQ(overview_operations(),
              QStringList{QStringLiteral("Техобслуживание | Мойка | А123ВС77 | 1 500,00 ₽")});
}

TEST_F(MaintenanceTabTest, SavingAnEntryRemovedMeanwhileSaysSoAndWritesNothing)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    const qint64 entry = add_entry(vehicle_id, QStringLiteral("2024-03-01"), QStringLiteral("Мойка"));
    open_tab();
    select_row(table, 0);

    const DialogRun run = drive([&] { click(*tab, "edit_maintenance_button"); },
                                [&](MaintenanceDialog &dialog) {
                                    // Changes a field, so the save has something to write when the
                                    // record is already gone.
                                    retype(child<QLineEdit>(dialog, "work_type"), QStringLiteral("Полировка"));
                                    // Deletes through the store while the dialog is open, as if
                                    // the record had vanished elsewhere. The page behind it still
                                    // shows the old row at this point.
                                    db->delete_maintenance(entry);
                                    click(dialog, "ok_button");
                                });
    ASSERT_TRUE(run.opened);
    // Unlike a refused input, this closes the dialog: there is no record left that a second try
    // could update.
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись не найдена: она была удалена"));
    // The save must not bring the deleted record back as a new one. The table check below shows
    // that the page also dropped its outdated row.
    EXPECT_EQ(count("maintenance"), 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("ТО обновлено"));
}

TEST_F(MaintenanceTabTest, StoreErrorsAreShownAndNothingIsLost)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    add_entry(vehicle_id, QStringLiteral("2024-03-01"), QStringLiteral("Мойка"));
    open_tab();

    // A failed save keeps the dialog open with its input.
    const DialogRun run =
        drive([&] { click(*tab, "add_maintenance_button"); },
              [&](MaintenanceDialog &dialog) {
                  child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                  type_text(child<QLineEdit>(dialog, "work_type"), QStringLiteral("Полировка"));
                  // With the table renamed, statements that use the old name fail, while the rows
                  // are kept and can be brought back under their name later.
                  exec_sql(QStringLiteral("ALTER TABLE maintenance RENAME TO maintenance_away"));
                  click(dialog, "ok_button");
                  // Read after the failed save, so it proves that the typed text survived the
                  // error.
                  EXPECT_EQ(child<QLineEdit>(dialog, "work_type")->text(), QStringLiteral("Полировка"));
              });
    EXPECT_TRUE(run.still_open);
    // The page's own wording comes first, followed by the database's error text.
    EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить ТО: no such table: maintenance"));

    // A failed refresh keeps what the table showed.
    LogCapture log;
    // Removes the message of the failed save, so the checks below see what the refresh reported.
    // The log capture is already in place before the click.
    prompt->clear();
    click(*tab, "refresh_maintenance_button");
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: maintenance"));
    EXPECT_TRUE(log.contains(QStringLiteral("no such table: maintenance")));
    // The old row must stay: an empty table after a failed read would look as if the data were
    // gone.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 4), QStringLiteral("Мойка"));
    // The name has to be restored before counting, because count reads the same table. The single
    // row is the seeded one, so the failed save added nothing.
    exec_sql(QStringLiteral("ALTER TABLE maintenance_away RENAME TO maintenance"));
    EXPECT_EQ(count("maintenance"), 1);
}

} // namespace
