/*
 * Drives the equipment page of the main window through its widgets and checks the outcome in the
 * widgets, the recorded prompts and the database. Rows that the first fill has to show are
 * inserted before open_tab(); what happens afterwards goes through button clicks, with a callback
 * working in the dialog that a click opens. Rows written straight to the database later reach the
 * page only through a refresh, and several tests rely on that to tell a stale table from a re-read
 * one. The last two tests also reach the neighbouring pages that list the same vehicles.
 */
#include "tests/views/service/service_tab_fixture.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/incomes_tab.h"
#include "views/record_table.h"
#include "views/service/equipment_dialog.h"
#include "views/service/equipment_tab.h"
#include "views/service/maintenance_tab.h"
#include "views/service/oil_changes_tab.h"

#include <QApplication>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

using namespace widget_driver;
using namespace service_test;

// The first entry of the category filter, which restricts nothing. It is used both as an expected
// list text and as a choice.
const QString all_categories = QStringLiteral("Все категории");

// Fixes the dialog type, so a test passes only the action that opens the dialog and the one that
// works in it. The returned run tells whether a dialog opened and whether it was still open after
// act: a refused OK leaves still_open true, an accepted one false.
DialogRun drive(const std::function<void()> &open, const std::function<void(EquipmentDialog &)> &act)
{
    return widget_driver::drive_dialog<EquipmentDialog>(open, act);
}

// The widget pointers are null until open_tab() has run, so add_through_dialog(), delete_row_of()
// and names() need that call first. add_item() touches only the database and works before or after
// it.
class EquipmentTabTest : public ServiceTabFixture
{
protected:
    void open_tab()
    {
        open_window();
        tab = window->equipment_tab();
        // ASSERT_NE returns from the enclosing function on failure, so this helper has to return
        // void.
        ASSERT_NE(tab, nullptr);
        // The page fills itself when first shown, so rows inserted before this call are already in
        // the table and the category list.
        show_page(tab);
        table = child<QTableWidget>(*tab, "equipment_table");
        status = child<QComboBox>(*tab, "equipment_status_filter");
        category = child<QComboBox>(*tab, "equipment_category_filter");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(status, nullptr);
        ASSERT_NE(category, nullptr);
    }

    // Inserts past the dialog, so a test can store a status or priority that the dialog doesn't
    // offer and choose the creation time that decides the order. The default vehicle_id is an
    // empty QVariant, for an item without a vehicle. The page isn't told about the new row.
    qint64 add_item(const QString &name, const QVariant &vehicle_id = {},
                    const QString &item_status = QStringLiteral("Требуется"), const QVariant &priority = 1,
                    const QString &created_at = QStringLiteral("2024-03-15 12:00:00"))
    {
        // created_at is bound twice, so updated_at starts out equal to it. Price and notes are
        // fixed at 0 and an empty text.
        exec_sql(QStringLiteral("INSERT INTO equipment (item_name, vehicle_id, status, priority, price, notes, "
                                "created_at, updated_at) VALUES (?, ?, ?, ?, 0, '', ?, ?)"),
                 {name, vehicle_id, item_status, priority, created_at, created_at});
        return last_id("equipment");
    }

    // Adds an item the way a user does: the dialog, a name, OK.
    void add_through_dialog(const QString &name)
    {
        const DialogRun run = drive([&] { click(*tab, "add_equipment_button"); },
                                    [&](EquipmentDialog &dialog) {
                                        type_text(child<QLineEdit>(dialog, "item_name"), name);
                                        click(dialog, "ok_button");
                                    });
        EXPECT_TRUE(run.opened);
        EXPECT_FALSE(run.still_open);
    }

    void delete_row_of(qint64 id)
    {
        // The row is looked up by id on each call, since earlier deletions and refills move the
        // rows.
        select_row(table, row_of(table, id));
        // The answer has to be set before the click, because the question is asked while the click
        // is being handled.
        prompt->answer_question(QMessageBox::Yes);
        click(*tab, "delete_equipment_button");
    }

    // Column 1 holds the item name; the texts come in the order the table shows them, so comparing
    // them checks sorting as well as filtering.
    QStringList names() const { return column_texts(table, 1); }

    // Found in the window's widget tree by open_tab() and not owned here.
    EquipmentTab *tab = nullptr;
    QTableWidget *table = nullptr;
    QComboBox *status = nullptr;
    QComboBox *category = nullptr;
};

TEST_F(EquipmentTabTest, PageAndANewItemsDefaults)
{
    add_vehicle(QStringLiteral("А100АА77"));
    add_item(QStringLiteral("Аптечка"));
    add_item(QStringLiteral("Огнетушитель ОП-4"));
    add_item(QStringLiteral("Огнетушитель ОП-8"));
    open_tab();

    // Indexes count from 0, so this is the tenth tab. Inserting a page before it breaks this
    // check.
    EXPECT_EQ(window->tab_widget()->indexOf(tab), 9);
    EXPECT_EQ(window->tab_widget()->tabText(9), QStringLiteral("📦 Требуется"));
    EXPECT_EQ(combo_texts(status), (QStringList{QStringLiteral("Все"), QStringLiteral("Требуется"),
                                                QStringLiteral("В процессе"), QStringLiteral("Закуплено")}));
    // A category is the first word of a name. Both extinguishers give "Огнетушитель", so three
    // items make two categories, listed alphabetically after the entry for all.
    EXPECT_EQ(combo_texts(category),
              (QStringList{all_categories, QStringLiteral("Аптечка"), QStringLiteral("Огнетушитель")}));
    QComboBox *vehicle = tab->vehicle_filter();
    // The accessor and the object name must lead to the same box, as the tests below use the
    // accessor.
    ASSERT_EQ(vehicle, child<QComboBox>(*tab, "equipment_vehicle_filter"));
    EXPECT_EQ(combo_texts(vehicle), (QStringList{QStringLiteral("Все ТС"), QStringLiteral("А100АА77")}));
    EXPECT_EQ(header_texts(table),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Наименование"), QStringLiteral("ТС"),
                           QStringLiteral("Статус"), QStringLiteral("Приоритет"), QStringLiteral("Цена"),
                           QStringLiteral("Примечания")}));
    // The ID column is hidden but still filled: the next test reads the id from it through
    // row_cells().
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->rowCount(), 3);

    const DialogRun run =
        drive([&] { click(*tab, "add_equipment_button"); },
              [&](EquipmentDialog &dialog) {
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить оборудование"));
                  EXPECT_EQ(dialog.size(), QSize(500, 350));
                  // The dialog lists a vehicle by plate and model, while the page's filter shows
                  // the plate alone, so the text to choose differs between the two.
                  EXPECT_EQ(combo_texts(child<QComboBox>(dialog, "vehicle_id")),
                            (QStringList{QStringLiteral("Не указано"), QStringLiteral("А100АА77 - КАМАЗ 5490")}));
                  EXPECT_EQ(child<QComboBox>(dialog, "status")->currentText(), QStringLiteral("Требуется"));
                  EXPECT_EQ(child<QComboBox>(dialog, "priority")->currentText(), QStringLiteral("Высокий"));
                  auto *price = child<QDoubleSpinBox>(dialog, "price");
                  EXPECT_DOUBLE_EQ(price->value(), 0.0);
                  EXPECT_EQ(price->prefix(), QStringLiteral("₽ "));
                  EXPECT_EQ(price->decimals(), 2);
                  EXPECT_DOUBLE_EQ(price->maximum(), 10000000.0);

                  // A name of spaces only is refused.
                  type_text(child<QLineEdit>(dialog, "item_name"), QStringLiteral("   "));
                  click(dialog, "ok_button");
              });
    // The refusal must leave the dialog open, show the error and keep the database at the three
    // seeded items.
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Введите наименование оборудования"));
    EXPECT_EQ(count("equipment"), 3);
}

TEST_F(EquipmentTabTest, AddedItemIsFilteredByStatusCategoryAndVehicle)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"));
    add_vehicle(QStringLiteral("В200ВВ77"));
    // Priority 2 is also what the dialog gives the new item below, so creation time has to decide
    // between the two. The first-aid kit has 3 and comes last.
    add_item(QStringLiteral("Шина 315/70 R22.5"), truck, QStringLiteral("Закуплено"), 2);
    add_item(QStringLiteral("Аптечка"), {}, QStringLiteral("Требуется"), 3);
    open_tab();

    const DialogRun run = drive(
        [&] { click(*tab, "add_equipment_button"); },
        [&](EquipmentDialog &dialog) {
            // The spaces around the name, and around the notes below, are there to check trimming:
            // the stored values are compared without them.
            type_text(child<QLineEdit>(dialog, "item_name"), QStringLiteral("  Шина-камера 12R  "));
            choose(child<QComboBox>(dialog, "vehicle_id"), QStringLiteral("А100АА77 - КАМАЗ 5490"));
            choose(child<QComboBox>(dialog, "status"), QStringLiteral("В процессе"));
            choose(child<QComboBox>(dialog, "priority"), QStringLiteral("Средний"));
            // The whole and fractional parts are passed apart. 12500 and 5 come back as 12500.5 in
            // the database and as 12 500,50 ₽ in the table.
            retype(child<QDoubleSpinBox>(dialog, "price"), typed_amount(QStringLiteral("12500"), QStringLiteral("5")));
            type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral(" к зиме "));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Оборудование добавлено"));

    // The hyphen in the pattern picks the new item only: the seeded tyre has a space after "Шина".
    const RecordList stored = rows(QStringLiteral("SELECT * FROM equipment WHERE item_name LIKE 'Шина-%'"));
    ASSERT_EQ(stored.size(), 1);
    const Record &item = stored.first();
    EXPECT_EQ(item.value(QStringLiteral("item_name")).toString(), QStringLiteral("Шина-камера 12R"));
    EXPECT_EQ(item.value(QStringLiteral("vehicle_id")).toLongLong(), truck);
    EXPECT_EQ(item.value(QStringLiteral("status")).toString(), QStringLiteral("В процессе"));
    // The dialog shows a word and the database keeps a number: "Средний" is 2.
    EXPECT_EQ(item.value(QStringLiteral("priority")).toLongLong(), 2);
    EXPECT_DOUBLE_EQ(item.value(QStringLiteral("price")).toDouble(), 12500.5);
    EXPECT_EQ(item.value(QStringLiteral("notes")).toString(), QStringLiteral("к зиме"));
    const qint64 added = item.value(QStringLiteral("id")).toLongLong();
    // Priority first, then newest first: the new item leads the two of priority 2.
    EXPECT_EQ(row_cells(table, 0),
              (QStringList{QString::number(added), QStringLiteral("Шина-камера 12R"), QStringLiteral("А100АА77"),
                           QStringLiteral("В процессе"), QStringLiteral("Средний"), QStringLiteral("12 500,50 ₽"),
                           QStringLiteral("к зиме")}));
    // Tests the right-align bit alone, since the value may hold a vertical flag too.
    EXPECT_TRUE(table->item(0, 5)->textAlignment() & Qt::AlignRight);
    // The new first word is offered at once.
    EXPECT_EQ(combo_texts(category), (QStringList{all_categories, QStringLiteral("Аптечка"), QStringLiteral("Шина"),
                                                  QStringLiteral("Шина-камера")}));

    // One filter setting and the names the table must then list, in order. Each case sets all
    // three boxes, so no choice carries over from the case before.
    struct Case
    {
        QString status;
        QString category;
        QString vehicle;
        QStringList names;
    };
    // The В200ВВ77 case expects nothing: both tyre items belong to А100АА77 and the first-aid kit
    // has no vehicle.
    const QVector<Case> cases = {
        {QStringLiteral("В процессе"), all_categories, QStringLiteral("Все ТС"), {QStringLiteral("Шина-камера 12R")}},
        // A category is a prefix of the name.
        {QStringLiteral("Все"),
         QStringLiteral("Шина"),
         QStringLiteral("Все ТС"),
         {QStringLiteral("Шина-камера 12R"), QStringLiteral("Шина 315/70 R22.5")}},
        {QStringLiteral("Закуплено"),
         QStringLiteral("Шина"),
         QStringLiteral("А100АА77"),
         {QStringLiteral("Шина 315/70 R22.5")}},
        {QStringLiteral("Все"), all_categories, QStringLiteral("В200ВВ77"), {}},
        {QStringLiteral("Требуется"), QStringLiteral("Аптечка"), QStringLiteral("Все ТС"), {QStringLiteral("Аптечка")}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(
            (test.status + QStringLiteral(" / ") + test.category + QStringLiteral(" / ") + test.vehicle).toStdString());
        // Taken before the boxes change, to show that choosing alone leaves the table as it is;
        // only the apply button filters it.
        const QStringList before = names();
        choose(status, test.status);
        choose(category, test.category);
        choose(tab->vehicle_filter(), test.vehicle);
        EXPECT_EQ(names(), before);
        click(*tab, "apply_equipment_filters_button");
        EXPECT_EQ(names(), test.names);
    }

    // The last case left one row. Clearing must reset the boxes and also refill the table with all
    // three items, without a click on apply.
    click(*tab, "clear_equipment_filters_button");
    EXPECT_EQ(status->currentIndex(), 0);
    EXPECT_EQ(category->currentIndex(), 0);
    EXPECT_EQ(tab->vehicle_filter()->currentIndex(), 0);
    EXPECT_EQ(table->rowCount(), 3);
}

TEST_F(EquipmentTabTest, ChosenCategoryStaysWhileItExistsAndFallsBackWhenItsLastItemGoes)
{
    const qint64 first = add_item(QStringLiteral("Огнетушитель ОП-4"));
    const qint64 second = add_item(QStringLiteral("Огнетушитель ОП-8"));
    add_item(QStringLiteral("Аптечка"));
    open_tab();
    choose(category, QStringLiteral("Огнетушитель"));
    click(*tab, "apply_equipment_filters_button");
    // Both extinguishers pass the filter and the first-aid kit doesn't. Later row counts build on
    // this.
    ASSERT_EQ(table->rowCount(), 2);

    // Another category appearing keeps the chosen one.
    add_through_dialog(QStringLiteral("Домкрат 20т"));
    EXPECT_EQ(category->currentText(), QStringLiteral("Огнетушитель"));
    // "Домкрат" sorts before "Огнетушитель" and moves it from index 2 to 3, so the choice has to
    // be kept by its text; keeping the index would select the new category.
    EXPECT_EQ(combo_texts(category), (QStringList{all_categories, QStringLiteral("Аптечка"), QStringLiteral("Домкрат"),
                                                  QStringLiteral("Огнетушитель")}));

    // One extinguisher is left after this, so its category must stay both listed and chosen.
    delete_row_of(first);
    EXPECT_EQ(category->currentText(), QStringLiteral("Огнетушитель"));
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Оборудование удалено"));

    // This removes the last item of the chosen category, so the entry disappears and the box has
    // to fall back to the first one.
    delete_row_of(second);
    EXPECT_EQ(category->currentIndex(), 0);
    EXPECT_EQ(category->currentText(), all_categories);
    EXPECT_EQ(category->findText(QStringLiteral("Огнетушитель")), -1);

    // "Обновить категории" alone re-reads the list, not the table.
    add_item(QStringLiteral("Трос"));
    click(*tab, "refresh_equipment_categories_button");
    EXPECT_GE(category->findText(QStringLiteral("Трос")), 0);
    // No rows, although the box stands at all categories and three items are stored: neither the
    // fallback nor the category refresh refills the table.
    EXPECT_EQ(table->rowCount(), 0);
}

// Items are inserted in an order that matches neither priority nor date, so the expected list can
// come only from sorting: priority ascending, then creation time descending.
TEST_F(EquipmentTabTest, OrderAndStoredValuesOutsideTheLists)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"));
    add_item(QStringLiteral("Низкий старый"), {}, QStringLiteral("Требуется"), 3,
             QStringLiteral("2024-03-01 10:00:00"));
    add_item(QStringLiteral("Высокий вчера"), {}, QStringLiteral("Требуется"), 1,
             QStringLiteral("2024-03-14 10:00:00"));
    add_item(QStringLiteral("Средний"), {}, QStringLiteral("Требуется"), 2, QStringLiteral("2024-03-15 10:00:00"));
    // Shares priority 1 with the item of 14 March and is a day newer, so it must come first.
    add_item(QStringLiteral("Высокий сегодня"), {}, QStringLiteral("Требуется"), 1,
             QStringLiteral("2024-03-15 11:00:00"));
    // Neither this status nor priority 7 is among the dialog's choices, which is why the row has
    // to come from SQL.
    const qint64 odd = add_item(QStringLiteral("Странный"), truck, QStringLiteral("Потеряно"), 7,
                                QStringLiteral("2024-03-02 10:00:00"));
    open_tab();
    // An unknown priority sorts by its number, after the known ones.
    EXPECT_EQ(names(),
              (QStringList{QStringLiteral("Высокий сегодня"), QStringLiteral("Высокий вчера"),
                           QStringLiteral("Средний"), QStringLiteral("Низкий старый"), QStringLiteral("Странный")}));
    const int row = row_of(table, odd);
    // An unknown status is shown as stored, whereas an unknown priority is shown as "Низкий". The
    // row still sorts by 7, below the real "Низкий" with its 3.
    EXPECT_EQ(cell(table, row, 3), QStringLiteral("Потеряно"));
    EXPECT_EQ(cell(table, row, 4), QStringLiteral("Низкий"));
    EXPECT_EQ(cell(table, row, 5), QStringLiteral("0,00 ₽"));

    // The edit opens on the first items; "Не указано" chosen over the listed vehicle unlinks it.
    select_row(table, row);
    const DialogRun run =
        drive([&] { click(*tab, "edit_equipment_button"); },
              [&](EquipmentDialog &dialog) {
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать оборудование"));
                  EXPECT_EQ(child<QLineEdit>(dialog, "item_name")->text(), QStringLiteral("Странный"));
                  EXPECT_EQ(child<QComboBox>(dialog, "status")->currentText(), QStringLiteral("Требуется"));
                  EXPECT_EQ(child<QComboBox>(dialog, "priority")->currentText(), QStringLiteral("Высокий"));
                  auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                  EXPECT_EQ(vehicle->currentText(), QStringLiteral("А100АА77 - КАМАЗ 5490"));
                  // Index 0 is "Не указано"; saving it must store a null vehicle_id, as checked
                  // below.
                  vehicle->setCurrentIndex(0);
                  click(dialog, "ok_button");
              });
    EXPECT_FALSE(run.still_open);
    const OptionalRecord stored = db->get_equipment_by_id(odd);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->value(QStringLiteral("vehicle_id")).isNull());
    // OK saves what the dialog displays. The stored 7 had opened as "Высокий", so it becomes 1
    // though the priority was never touched.
    EXPECT_EQ(stored->value(QStringLiteral("priority")).toLongLong(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Оборудование обновлено"));
}

TEST_F(EquipmentTabTest, DeleteQuotesTheNameAndNeedsAChosenRow)
{
    const qint64 tyre = add_item(QStringLiteral("Шина 315/70 R22.5"));
    open_tab();

    // No row has been selected yet, so each button must answer with its own message and open no
    // dialog.
    for (const auto &[button, message] :
         {std::pair<const char *, QString>{"edit_equipment_button",
                                           QStringLiteral("Выберите оборудование для редактирования")},
          std::pair<const char *, QString>{"delete_equipment_button",
                                           QStringLiteral("Выберите оборудование для удаления")}}) {
        SCOPED_TRACE(button);
        // Drops the prompts of the previous pass, so that the size check counts this click alone.
        prompt->clear();
        // The callback is empty because no dialog is expected; the run is needed only for its
        // opened flag.
        const DialogRun run = drive([&] { click(*tab, button); }, [](EquipmentDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().text, message);
    }

    select_row(table, 0);
    prompt->clear();
    // Answering No must leave both the stored item and its table row in place.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_equipment_button");
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить 'Шина 315/70 R22.5'?"));
    EXPECT_TRUE(db->get_equipment_by_id(tyre));
    EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(EquipmentTabTest, RegisterChangesRefillTheFiveVehicleFiltersInTheirOrder)
{
    add_vehicle(QStringLiteral("В200ВВ77"));
    const qint64 removed = add_vehicle(QStringLiteral("А100АА77"));
    add_item(QStringLiteral("Аптечка"));
    open_tab();
    // These boxes are moved off their first entry so that a return to index 0 can be seen.
    // В200ВВ77 still exists after the refill, which shows that the reset doesn't depend on the
    // chosen plate being gone.
    choose(tab->vehicle_filter(), QStringLiteral("В200ВВ77"));
    choose(window->maintenance_tab()->vehicle_filter(), QStringLiteral("А100АА77"));
    choose(window->oil_changes_tab()->vehicle_filter(), QStringLiteral("В200ВВ77"));

    // One vehicle goes and another comes, so a refill has to drop an old plate as well as add a
    // new one.
    remove_vehicle(removed);
    add_vehicle(QStringLiteral("Б150ББ77"));
    window->refresh_all_comboboxes();

    // Б150ББ77 was added last but comes first: the plates are sorted, not listed in order of
    // insertion.
    const QStringList plates = {QStringLiteral("Б150ББ77"), QStringLiteral("В200ВВ77")};
    // The first entry's wording differs: the equipment page says "Все ТС" and the others "Все".
    const QVector<std::pair<QComboBox *, QString>> filters = {
        {window->incomes_tab()->vehicle_filter(), QStringLiteral("Все")},
        {window->maintenance_tab()->vehicle_filter(), QStringLiteral("Все")},
        {window->oil_changes_tab()->vehicle_filter(), QStringLiteral("Все")},
        {tab->vehicle_filter(), QStringLiteral("Все ТС")},
    };
    for (const auto &[combo, first] : filters) {
        SCOPED_TRACE(combo->objectName().toStdString());
        EXPECT_EQ(combo_texts(combo), QStringList{first} + plates);
        EXPECT_EQ(combo->currentIndex(), 0);
        // The first entry carries no vehicle id, which is how it differs from a real vehicle.
        EXPECT_TRUE(combo->itemData(0).isNull());
    }
    // The tables wait for their own refresh.
    EXPECT_EQ(table->rowCount(), 1);
}

TEST_F(EquipmentTabTest, ServiceTabOperationsOpenWarnAndReread)
{
    open_tab();
    MainWindow &frame = *window;
    // Reports whether open() brought up a modal dialog, and closes it. The timer must be set
    // before open(), which doesn't return while a modal dialog runs; the dialog's own event loop
    // then fires the timer, and reject() lets open() return.
    const auto opens = [](const std::function<void()> &open) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                dialog->reject();
            }
        });
        open();
        // If no dialog appeared, the timer may still be pending. It runs here, while the local
        // flag it refers to still exists.
        QApplication::processEvents();
        return opened;
    };
    EXPECT_TRUE(opens([&] { frame.maintenance_tab()->add_maintenance(); }));
    EXPECT_TRUE(opens([&] { frame.oil_changes_tab()->add_oil_change(); }));
    EXPECT_TRUE(opens([&] { frame.equipment_tab()->add_equipment(); }));

    struct Case
    {
        const char *name;
        std::function<void()> act;
        QString message;
    };
    // The actions hold frame by reference and are run within this test. They call the page methods
    // directly, without the buttons.
    const QVector<Case> cases = {
        {"edit_maintenance", [&] { frame.maintenance_tab()->edit_maintenance(); },
         QStringLiteral("Выберите ТО для редактирования")},
        {"delete_maintenance", [&] { frame.maintenance_tab()->delete_maintenance(); },
         QStringLiteral("Выберите ТО для удаления")},
        {"edit_oil_change", [&] { frame.oil_changes_tab()->edit_oil_change(); },
         QStringLiteral("Выберите замену масла для редактирования")},
        {"delete_oil_change", [&] { frame.oil_changes_tab()->delete_oil_change(); },
         QStringLiteral("Выберите замену масла для удаления")},
        {"edit_equipment", [&] { frame.equipment_tab()->edit_equipment(); },
         QStringLiteral("Выберите оборудование для редактирования")},
        {"delete_equipment", [&] { frame.equipment_tab()->delete_equipment(); },
         QStringLiteral("Выберите оборудование для удаления")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        prompt->clear();
        // No row is selected in these tables, so each call must stop at its warning.
        test.act();
        EXPECT_EQ(prompt->last().text, test.message);
    }

    // The refreshes and clears read the store afresh.
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"));
    add_item(QStringLiteral("Аптечка"));
    db->add_maintenance({{QStringLiteral("vehicle_id"), vehicle_id},
                         {QStringLiteral("date"), QStringLiteral("2024-03-01")},
                         {QStringLiteral("work_type"), QStringLiteral("Мойка")}});
    db->add_oil_change({{QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("date"), QStringLiteral("2024-03-01")},
                        {QStringLiteral("mileage"), 1000},
                        {QStringLiteral("next_change_km"), 38000}});
    // Pages not opened yet fill themselves when first shown; opened once,
    // they follow these calls at once.
    show_page(window->maintenance_tab());
    show_page(window->oil_changes_tab());
    show_page(tab);
    // The shown page still holds the record of 1 March. Replacing it by one of 2 March keeps the
    // count at 1, so only the date can prove that the table was read again.
    db->delete_maintenance(scalar(QStringLiteral("SELECT MAX(id) FROM maintenance")).toLongLong());
    db->add_maintenance({{QStringLiteral("vehicle_id"), vehicle_id},
                         {QStringLiteral("date"), QStringLiteral("2024-03-02")},
                         {QStringLiteral("work_type"), QStringLiteral("Мойка")}});
    // Refresh and clear are both ways to re-read. Each page gets one of them here and the other in
    // the second round below.
    frame.maintenance_tab()->request_refresh();
    frame.oil_changes_tab()->clear_oil_changes_filters();
    frame.equipment_tab()->request_refresh();
    frame.equipment_tab()->refresh_equipment_categories();
    EXPECT_EQ(record_table::cell_text(window->maintenance_tab()->maintenance_table(), 0, 1),
              QStringLiteral("2024-03-02"));
    EXPECT_EQ(window->maintenance_tab()->maintenance_table()->rowCount(), 1);
    EXPECT_EQ(window->oil_changes_tab()->oil_changes_table()->rowCount(), 1);
    // open_tab() filled this table before the item was added, so its one row comes from a later
    // read.
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_GE(category->findText(QStringLiteral("Аптечка")), 0);
    // The second round swaps the calls: pages refreshed before are now cleared, and the oil change
    // page is refreshed. Nothing was stored in between, so the counts must stay at 1.
    frame.maintenance_tab()->clear_maintenance_filters();
    frame.oil_changes_tab()->request_refresh();
    frame.equipment_tab()->clear_equipment_filters();
    EXPECT_EQ(window->maintenance_tab()->maintenance_table()->rowCount(), 1);
    EXPECT_EQ(table->rowCount(), 1);
}

} // namespace
