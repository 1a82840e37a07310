/*
 * Runs the oil change page of a real main window against the test database, with special attention
 * to how rows are coloured as a change falls due. A change is due at its own mileage plus its own
 * interval, and the vehicle's current mileage is compared with that sum each time the table is
 * loaded. Tests therefore seed vehicles and changes through the store, open the window, and press
 * refresh after altering the odometer. The remaining tests cover the dialog: its starting interval
 * taken from a setting, the limits of its fields, and saving, editing, filtering and deleting with
 * messages caught by the fixture's prompt.
 */
#include "tests/views/service/service_tab_fixture.h"
#include "views/service/oil_change_dialog.h"
#include "views/service/oil_changes_tab.h"

#include <QDateEdit>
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

// Each state is a pair of text colour and background. A cell counts as coloured only when both
// parts match, so changing one of these in the page fails the checks.
const QColor red(QStringLiteral("#FF0000"));
const QColor red_background(QStringLiteral("#FFE5E5"));
const QColor orange(QStringLiteral("#FFA500"));
const QColor orange_background(QStringLiteral("#FFF3E0"));

// Binds the driver to the oil change dialog. The second callback runs while the dialog is open,
// and the result reports whether it opened and whether it stayed open.
DialogRun drive(const std::function<void()> &open, const std::function<void(OilChangeDialog &)> &act)
{
    return widget_driver::drive_dialog<OilChangeDialog>(open, act);
}

// What a row looks like as a whole. The value mixed stands for anything the page should not
// produce: cells that differ from each other, or a colour pair that is neither of the known two.
enum class Shade
{
    none,
    overdue,
    soon,
    mixed
};

// Adds this page, its table and the row colour check to the shared service fixture.
class OilChangesTabTest : public ServiceTabFixture
{
protected:
    // Seed vehicles before calling this if the test uses the filter, as the page fills it from the
    // store. A failed ASSERT ends this helper but not the calling test.
    void open_tab()
    {
        open_window();
        tab = window->oil_changes_tab();
        ASSERT_NE(tab, nullptr);
        show_page(tab);
        table = child<QTableWidget>(*tab, "oil_changes_table");
        ASSERT_NE(table, nullptr);
    }

    // Goes past the dialog and its limits, which lets a test store figures that the fields could
    // not hold. An open table shows the change only after a reload.
    qint64 add_change(qint64 vehicle_id, const QString &date, qlonglong mileage, qlonglong next_change_km = 38000)
    {
        db->add_oil_change({{QStringLiteral("vehicle_id"), vehicle_id},
                            {QStringLiteral("date"), date},
                            {QStringLiteral("mileage"), mileage},
                            {QStringLiteral("next_change_km"), next_change_km},
                            {QStringLiteral("executor"), QString()},
                            {QStringLiteral("notes"), QString()}});
        return last_id("oil_changes");
    }

    // How the whole row of the change is coloured; every cell, the hidden id too.
    Shade shade_of(qint64 change_id) const
    {
        // EXPECT alone would carry on with a negative row and read items that do not exist.
        // Returning mixed makes the caller's comparison fail as well.
        const int row = row_of(table, change_id);
        EXPECT_GE(row, 0);
        if (row < 0) {
            return Shade::mixed;
        }
        const auto shade_of_cell = [](const QTableWidgetItem *item) {
            // An item that was never given a brush has the style NoBrush. Testing the style and
            // not the colour also catches a cell painted explicitly in the default colours.
            const bool no_colours =
                item->background().style() == Qt::NoBrush && item->foreground().style() == Qt::NoBrush;
            if (no_colours) {
                return Shade::none;
            }
            // Text and background must belong to the same state; red text on the orange background
            // would end as mixed.
            if (item->foreground().color() == red && item->background().color() == red_background) {
                return Shade::overdue;
            }
            if (item->foreground().color() == orange && item->background().color() == orange_background) {
                return Shade::soon;
            }
            return Shade::mixed;
        };
        // The first cell sets the expectation and every other cell must agree with it, so one
        // uncoloured cell is enough to make the row mixed.
        const Shade first = shade_of_cell(table->item(row, 0));
        for (int column = 1; column < table->columnCount(); ++column) {
            if (shade_of_cell(table->item(row, column)) != first) {
                return Shade::mixed;
            }
        }
        return first;
    }

    // Writes the column directly, so the page does not learn of it until it is refreshed. A null
    // value is passed on as SQL NULL, meaning that the mileage is unknown.
    void set_current_mileage(qint64 vehicle_id, const QVariant &mileage)
    {
        exec_sql(QStringLiteral("UPDATE vehicles SET current_mileage = ? WHERE id = ?"), {mileage, vehicle_id});
    }

    // Null until open_tab has run; both widgets live in the window.
    OilChangesTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

TEST_F(OilChangesTabTest, PageHasItsFilterAndSevenColumns)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"), 100000);
    const qint64 change = add_change(vehicle_id, QStringLiteral("2024-03-01"), 150000, 38000);
    open_tab();

    // Counted from zero, so this is the ninth tab.
    EXPECT_EQ(window->tab_widget()->indexOf(tab), 8);
    EXPECT_EQ(window->tab_widget()->tabText(8), QStringLiteral("🛢️ Замена моторного масла"));
    QComboBox *filter = tab->vehicle_filter();
    ASSERT_EQ(filter, child<QComboBox>(*tab, "oil_changes_vehicle_filter"));
    EXPECT_EQ(combo_texts(filter), (QStringList{QStringLiteral("Все"), QStringLiteral("А100АА77")}));
    EXPECT_EQ(header_texts(table),
              (QStringList{QStringLiteral("ID"), QStringLiteral("ТС"), QStringLiteral("Дата замены"),
                           QStringLiteral("Пробег"), QStringLiteral("Следующая замена через"),
                           QStringLiteral("Исполнитель"), QStringLiteral("Примечания")}));
    EXPECT_TRUE(table->isColumnHidden(0));
    // The last two cells are empty because add_change stores no executor and no notes. The first
    // one is the hidden id, which is filled all the same.
    EXPECT_EQ(row_cells(table, 0),
              (QStringList{QString::number(change), QStringLiteral("А100АА77"), QStringLiteral("2024-03-01"),
                           QStringLiteral("150 000"), QStringLiteral("38 000"), QString(), QString()}));
}

TEST_F(OilChangesTabTest, EachRowIsColouredByItsOwnDueMileage)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"));
    // Due at 138000 + 38000 = 176000 km. The cases below are chosen around this figure.
    const qint64 change = add_change(vehicle_id, QStringLiteral("2024-03-01"), 138000, 38000);
    // A current mileage of the vehicle and the colour the row must then have.
    struct Case
    {
        QVariant current;
        Shade shade;
    };
    // Reaching the due mileage exactly already counts as overdue. Soon covers the last 5000 km
    // before it: at 171000 exactly 5000 are left and the row is orange, at 170999 there are 5001
    // left and it is plain. Zero is a known mileage far below the limit, while null gives nothing
    // to compare.
    const QVector<Case> cases = {
        {176001, Shade::overdue},
        {176000, Shade::overdue},
        {175999, Shade::soon},
        {171000, Shade::soon},
        {170999, Shade::none},
        {0, Shade::none},
        // Nothing known about the odometer: nothing to judge by.
        {QVariant(), Shade::none},
    };
    open_tab();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.current.toString().toStdString());
        set_current_mileage(vehicle_id, test.current);
        // Colours are worked out on loading, so without this click each case would see the colour
        // of the one before.
        click(*tab, "refresh_oil_changes_button");
        EXPECT_EQ(shade_of(change), test.shade);
    }
}

TEST_F(OilChangesTabTest, AnOlderChangeStaysRedBesideANewerOneInOrder)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"), 150000);
    const qint64 older = add_change(vehicle_id, QStringLiteral("2024-01-10"), 100000, 38000);
    const qint64 newer = add_change(vehicle_id, QStringLiteral("2024-03-01"), 138000, 38000);
    open_tab();
    // The newer change is first although it was added last, so the order follows the date.
    EXPECT_EQ(column_texts(table, 0), (QStringList{QString::number(newer), QString::number(older)}));
    // The older change was due at 100000 + 38000 = 138000, which 150000 has passed. The newer one
    // is due at 176000 with 26000 left, so it stays plain. Having a newer change does not settle
    // the older one.
    EXPECT_EQ(shade_of(older), Shade::overdue);
    EXPECT_EQ(shade_of(newer), Shade::none);
}

TEST_F(OilChangesTabTest, ChangeOfARemovedVehicleIsListedUncolouredAndOpensWithoutAVehicle)
{
    // At 300000 km this change, due at 138000, would be red for a vehicle still in use. Only the
    // removal can explain a plain row.
    const qint64 removed = add_vehicle(QStringLiteral("Б150ББ77"), 300000);
    const qint64 change = add_change(removed, QStringLiteral("2024-03-01"), 100000, 38000);
    remove_vehicle(removed);
    open_tab();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 1), QStringLiteral("Б150ББ77"));
    EXPECT_EQ(shade_of(change), Shade::none);

    select_row(table, 0);
    const DialogRun run =
        drive([&] { click(*tab, "edit_oil_change_button"); },
              [&](OilChangeDialog &dialog) {
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать замену масла"));
                  // The removed vehicle is not offered, so the dialog shows the placeholder while
                  // the other fields are still filled from the record.
                  EXPECT_EQ(child<QComboBox>(dialog, "vehicle_id")->currentText(), QStringLiteral("Выберите ТС *"));
                  EXPECT_EQ(child<QSpinBox>(dialog, "mileage")->value(), 100000);
                  click(dialog, "ok_button");
              });
    // Without a vehicle the save is refused and the dialog stays open, just as for a new change.
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Выберите ТС"));
}

TEST_F(OilChangesTabTest, NewChangeStartsFromTheIntervalSettingBroughtIntoRange)
{
    add_vehicle(QStringLiteral("А100АА77"));
    open_tab();
    // A stored setting and the interval that a new change must then start with.
    struct Case
    {
        QVariant setting; // null: the key is missing
        int interval;
    };
    // Whole numbers are brought into the range 1000 to 200000, so 500000 becomes 200000 and both
    // 999 and -5 become 1000. Text that is not a whole number is not cut down to one: "25000.5"
    // falls back to 38000, just like a word or a missing key.
    const QVector<Case> cases = {
        {QStringLiteral("38000"), 38000},   {QStringLiteral("25000"), 25000},
        {QStringLiteral("500000"), 200000}, {QStringLiteral("999"), 1000},
        {QStringLiteral("-5"), 1000},       {QStringLiteral("много"), 38000},
        {QStringLiteral("25000.5"), 38000}, {QVariant(), 38000},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.setting.toString().toStdString());
        if (test.setting.isNull()) {
            // A missing key is a different state from an empty value, so the row has to be deleted
            // and not overwritten.
            exec_sql(QStringLiteral("DELETE FROM settings WHERE key = 'oil_change_interval'"));
        } else {
            db->set_setting(QStringLiteral("oil_change_interval"), test.setting.toString());
        }
        // The window stays open through all cases, so each new dialog has to read the setting
        // afresh.
        const DialogRun run = drive([&] { click(*tab, "add_oil_change_button"); },
                                    [&](OilChangeDialog &dialog) {
                                        auto *interval = child<QSpinBox>(dialog, "next_change_km");
                                        EXPECT_EQ(interval->value(), test.interval);
                                        // The unit is part of the text shown in the field, and the
                                        // number has no thousands separator here, unlike in the
                                        // table.
                                        EXPECT_EQ(interval->text(), QStringLiteral("%1 км").arg(test.interval));
                                        // Mileage opens at 1 and has no "not given" state, unlike
                                        // the mileage of a maintenance entry.
                                        EXPECT_EQ(child<QSpinBox>(dialog, "mileage")->text(), QStringLiteral("1 км"));
                                    });
        EXPECT_TRUE(run.opened);
    }
}

TEST_F(OilChangesTabTest, SavedChangeKeepsItsIntervalAndLeavesTheVehicleAlone)
{
    // Lower than the 160000 entered below, so if saving also moved the vehicle's odometer forward,
    // the check on the stored vehicle would show it.
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"), 150000);
    db->set_setting(QStringLiteral("oil_change_interval"), QStringLiteral("38000"));
    open_tab();

    const DialogRun run =
        drive([&] { click(*tab, "add_oil_change_button"); },
              [&](OilChangeDialog &dialog) {
                  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить замену масла"));
                  EXPECT_EQ(dialog.size(), QSize(500, 350));
                  EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 15));
                  auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                  EXPECT_EQ(combo_texts(vehicle),
                            (QStringList{QStringLiteral("Выберите ТС *"), QStringLiteral("А100АА77 - КАМАЗ 5490")}));
                  vehicle->setCurrentIndex(1);
                  // The interval field is left alone, so the 38000 found in the store afterwards
                  // is the default that came from the setting.
                  retype(child<QSpinBox>(dialog, "mileage"), QStringLiteral("160000"));
                  // The spaces around the executor and the notes are expected to be gone once
                  // stored.
                  type_text(child<QLineEdit>(dialog, "executor"), QStringLiteral(" Сервис-центр "));
                  type_text(child<QTextEdit>(dialog, "notes"), QStringLiteral(" 10W-40 "));
                  click(dialog, "ok_button");
              });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty());

    const RecordList stored = rows(QStringLiteral("SELECT * FROM oil_changes"));
    ASSERT_EQ(stored.size(), 1);
    const Record &change = stored.first();
    EXPECT_EQ(change.value(QStringLiteral("vehicle_id")).toLongLong(), vehicle_id);
    EXPECT_EQ(change.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(change.value(QStringLiteral("mileage")).toLongLong(), 160000);
    EXPECT_EQ(change.value(QStringLiteral("next_change_km")).toLongLong(), 38000);
    EXPECT_EQ(change.value(QStringLiteral("executor")).toString(), QStringLiteral("Сервис-центр"));
    EXPECT_EQ(change.value(QStringLiteral("notes")).toString(), QStringLiteral("10W-40"));
    // A change made at 160000 km does not update the vehicle, which keeps its 150000.
    EXPECT_EQ(db->get_vehicle_by_id(vehicle_id)->value(QStringLiteral("current_mileage")).toLongLong(), 150000);

    const qint64 change_id = change.value(QStringLiteral("id")).toLongLong();
    EXPECT_EQ(row_cells(table, 0),
              (QStringList{QString::number(change_id), QStringLiteral("А100АА77"), QStringLiteral("2024-03-15"),
                           QStringLiteral("160 000"), QStringLiteral("38 000"), QStringLiteral("Сервис-центр"),
                           QStringLiteral("10W-40")}));
    // Due at 160000 + 38000 = 198000 with the vehicle at 150000, so 48000 km are left and the row
    // stays plain.
    EXPECT_EQ(shade_of(change_id), Shade::none);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Замена масла добавлена"));

    // A later setting is only the next default: the stored record keeps its own.
    db->set_setting(QStringLiteral("oil_change_interval"), QStringLiteral("25000"));
    select_row(table, 0);
    drive([&] { click(*tab, "edit_oil_change_button"); },
          [&](OilChangeDialog &dialog) {
              // The dialog shows the record's own interval and not the new setting of 25000.
              // Otherwise editing any old change would quietly move its due mileage.
              EXPECT_EQ(child<QSpinBox>(dialog, "next_change_km")->value(), 38000);
              // Only the mileage is changed, so the interval checked next has gone through loading
              // and saving untouched.
              retype(child<QSpinBox>(dialog, "mileage"), QStringLiteral("140000"));
              click(dialog, "ok_button");
          });
    EXPECT_EQ(db->get_oil_change_by_id(change_id)->value(QStringLiteral("next_change_km")).toLongLong(), 38000);
    EXPECT_EQ(cell(table, 0, 3), QStringLiteral("140 000"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Замена масла обновлена"));
}

TEST_F(OilChangesTabTest, StoredFiguresBeyondTheFieldsOpenAtTheNearerBound)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А100АА77"));
    // The mileage does not fit a 32-bit int, which is what a spin box holds, hence the LL suffix.
    // The interval lies above the field's limit of 200000.
    add_change(vehicle_id, QStringLiteral("2024-03-01"), 99999999999LL, 300000);
    open_tab();
    select_row(table, 0);
    const DialogRun run = drive([&] { click(*tab, "edit_oil_change_button"); },
                                [&](OilChangeDialog &dialog) {
                                    // The stored value has to be limited before it is narrowed to
                                    // int. Narrowed first, it could wrap round to an unrelated
                                    // number and not stop at 9999999.
                                    EXPECT_EQ(child<QSpinBox>(dialog, "mileage")->value(), 9999999);
                                    EXPECT_EQ(child<QSpinBox>(dialog, "next_change_km")->value(), 200000);
                                });
    EXPECT_TRUE(run.opened);
}

TEST_F(OilChangesTabTest, FilterDeleteAndTheirWarnings)
{
    const qint64 first = add_vehicle(QStringLiteral("А100АА77"));
    const qint64 second = add_vehicle(QStringLiteral("В200ВВ77"));
    // One change for each vehicle, so the filter leaves exactly one row.
    add_change(first, QStringLiteral("2024-03-02"), 100000);
    const qint64 doomed = add_change(second, QStringLiteral("2024-03-01"), 120000);
    open_tab();

    choose(tab->vehicle_filter(), QStringLiteral("В200ВВ77"));
    // The choice alone changes nothing; both rows stay until the apply button is pressed.
    EXPECT_EQ(table->rowCount(), 2);
    click(*tab, "apply_oil_changes_filters_button");
    EXPECT_EQ(column_texts(table, 0), QStringList{QString::number(doomed)});
    click(*tab, "clear_oil_changes_filters_button");
    EXPECT_EQ(tab->vehicle_filter()->currentIndex(), 0);
    // Clearing resets the combo and reloads at once, which brings the other vehicle's change back.
    EXPECT_EQ(table->rowCount(), 2);

    for (const auto &[button, message] :
         {std::pair<const char *, QString>{"edit_oil_change_button",
                                           QStringLiteral("Выберите замену масла для редактирования")},
          std::pair<const char *, QString>{"delete_oil_change_button",
                                           QStringLiteral("Выберите замену масла для удаления")}}) {
        SCOPED_TRACE(button);
        prompt->clear();
        // With no row selected neither button may open a dialog, so the callback has nothing to
        // do.
        const DialogRun run = drive([&] { click(*tab, button); }, [](OilChangeDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, message);
    }

    select_row(table, row_of(table, doomed));
    prompt->clear();
    // Set before the click, since the question is answered while the click is handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_oil_change_button");
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить запись о замене масла?"));
    // After No the change is still stored.
    EXPECT_EQ(count("oil_changes"), 2);

    // Selected afresh, so the second attempt does not rely on the selection left by the first.
    select_row(table, row_of(table, doomed));
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_oil_change_button");
    // The lookup gives an empty result once the record is gone; the row count below shows that the
    // table was reloaded too.
    EXPECT_FALSE(db->get_oil_change_by_id(doomed));
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Замена масла удалена"));
}

} // namespace
