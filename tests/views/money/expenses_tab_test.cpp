/*
 * Expenses are added, edited, deleted and filtered through the real main window, and the outcome
 * is compared in the database, the table, the status bar, the recorded prompts and the overview
 * figures. A test usually puts rows straight into the database, opens the expenses page, then
 * clicks buttons while a callback fills in the expense dialog. Rows written behind the window's
 * back appear only after something reloads them, which is why most are added before the page is
 * opened. Prompts pile up until cleared, so loops clear them before each case.
 */
#include "tests/support/log_capture.h"
#include "tests/views/money/money_tab_fixture.h"
#include "views/money/expense_dialog.h"
#include "views/money/expenses_tab.h"

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include <functional>

namespace {

using namespace widget_driver;
using namespace money_tab_test;

// The entry of the category and vehicle filters that lifts the restriction; it stands at index 0
// in both.
const QString all_text = QStringLiteral("Все");

// Fixes the dialog type so the tests can pass bare lambdas. In the result, opened tells whether
// the dialog appeared and still_open whether it outlasted the actions.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(ExpenseDialog &)> &act)
{
    return widget_driver::drive_dialog<ExpenseDialog>(open, act);
}

// Holds pointers into the open window. They are null until open_expenses() has run and are owned
// by the window, not by the fixture.
class ExpensesTabTest : public MoneyTabFixture
{
protected:
    // May be called again within a test to start afresh; the three pointers are then looked up
    // anew, so copies of the old ones must not be kept.
    void open_expenses()
    {
        open_window("expenses_tab");
        tab = window->expenses_tab();
        // The accessor and the page found by name must be the same widget, or the lookups below
        // would search a different page from the one opened.
        ASSERT_EQ(tab, page);
        table = child<QTableWidget>(*tab, "expenses_table");
        ASSERT_NE(table, nullptr);
        category_filter = child<QComboBox>(*tab, "expense_category_filter");
        ASSERT_NE(category_filter, nullptr);
    }

    // Writes past the dialog and its checks, and does not refresh the window. Without a vehicle
    // argument a null QVariant is stored, meaning no vehicle.
    qint64 add_expense(const QString &date, const QString &category, double amount,
                       const QVariant &vehicle_id = QVariant(), const QString &description = QString())
    {
        db->add_expense({{QStringLiteral("date"), date},
                         {QStringLiteral("category"), category},
                         {QStringLiteral("vehicle_id"), vehicle_id},
                         {QStringLiteral("amount"), amount},
                         {QStringLiteral("description"), description}});
        // The new row has the largest id, so this gives the id of the expense just added.
        return scalar(QStringLiteral("SELECT MAX(id) FROM expenses")).toLongLong();
    }

    // Counts the stored rows directly, whatever the filters let the table show.
    qlonglong expense_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toLongLong(); }

    ExpensesTab *tab = nullptr;
    QTableWidget *table = nullptr;
    QComboBox *category_filter = nullptr;
};

TEST_F(ExpensesTabTest, PageStartsWithItsFiltersAndATotalsLine)
{
    // Added in reverse order on purpose: the filter must list А100АА77 before В200ВВ77, which
    // insertion order would not give.
    add_vehicle(QStringLiteral("В200ВВ77"));
    add_vehicle(QStringLiteral("А100АА77"));
    open_expenses();

    EXPECT_EQ(window->tab_widget()->indexOf(tab), 5);
    EXPECT_EQ(window->tab_widget()->tabText(5), QStringLiteral("💸 Расходы"));
    // The default range covers one month, 15 February to 15 March 2024; the other tests choose
    // their dates around these two bounds.
    EXPECT_EQ(child<QDateEdit>(*tab, "expense_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "expense_end_date")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(combo_texts(category_filter), db->get_expense_categories_with_all());
    QComboBox *vehicle = tab->vehicle_filter();
    ASSERT_EQ(vehicle, child<QComboBox>(*tab, "expense_vehicle_filter"));
    EXPECT_EQ(combo_texts(vehicle), (QStringList{all_text, QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77")}));
    // The "Все" entry carries no vehicle id, which sets it apart from the entries for real
    // vehicles.
    EXPECT_TRUE(vehicle->itemData(0).isNull());
    EXPECT_EQ(child<QPushButton>(*tab, "add_expense_button")->toolTip(), QStringLiteral("Горячая клавиша: Ctrl+E"));
    EXPECT_EQ(header_texts(table),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Дата"), QStringLiteral("Категория"),
                           QStringLiteral("ТС"), QStringLiteral("Сумма"), QStringLiteral("Литры"),
                           QStringLiteral("Цена за литр"), QStringLiteral("Описание")}));
    // The id column is hidden from the user but still filled, so tests can tell from it which
    // expense a row stands for.
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    // No totals group: the filters are the page's only group; the totals are one line.
    EXPECT_EQ(tab->findChildren<QGroupBox *>().size(), 1);
    auto *totals = child<QLabel>(*tab, "expenses_totals_line");
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(totals->text(), QStringLiteral("Всего: 0,00 ₽ · записей: 0"));

    // The register's changes reach this filter too, which then stands on "Все".
    add_vehicle(QStringLiteral("Б150ББ77"));
    // Moves off index 0 first; otherwise the final check could not tell a reset from a filter that
    // was never touched.
    choose(vehicle, QStringLiteral("В200ВВ77"));
    window->refresh_all_comboboxes();
    EXPECT_EQ(combo_texts(vehicle), (QStringList{all_text, QStringLiteral("А100АА77"), QStringLiteral("Б150ББ77"),
                                                 QStringLiteral("В200ВВ77")}));
    EXPECT_EQ(vehicle->currentIndex(), 0);
}

TEST_F(ExpensesTabTest, TypedCategoryIsStoredAsTypedAndFoundOnlyUnderThatExactText)
{
    // Added before the page opens so that the dialog can offer it at index 1, after "Не указано".
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    open_expenses();

    const DialogRun run = drive_dialog(
        [&] { click(*tab, "add_expense_button"); },
        [&](ExpenseDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить расход"));
            // It opens on the first category, fuel, with the fuel rows.
            EXPECT_EQ(dialog.size(), QSize(500, 390));
            auto *category = child<QComboBox>(dialog, "category");
            EXPECT_TRUE(category->isEditable());
            EXPECT_EQ(combo_texts(category), db->get_expense_categories());
            EXPECT_EQ(combo_texts(child<QComboBox>(dialog, "vehicle_id")),
                      (QStringList{QStringLiteral("Не указано"), QStringLiteral("А123ВС77 - КАМАЗ 5490")}));
            child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 10));
            // The surrounding spaces must be dropped on saving: the row stored below reads
            // "Мойка".
            retype(category->lineEdit(), QStringLiteral("  Мойка  "));
            // Checked straight after typing: leaving the fuel category hides the fuel rows and
            // shrinks the dialog from 390 to 300 at once, without waiting for OK.
            EXPECT_EQ(dialog.size(), QSize(500, 300));
            // isVisibleTo() asks about the field relative to the dialog, so the answer does not
            // depend on whether the dialog itself is on screen.
            EXPECT_FALSE(child<QDoubleSpinBox>(dialog, "litres")->isVisibleTo(&dialog));
            // Index 1 is the vehicle added above.
            child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
            retype(child<QDoubleSpinBox>(dialog, "amount"), typed_amount(QStringLiteral("1234"), QStringLiteral("5")));
            type_text(child<QTextEdit>(dialog, "description"), QStringLiteral(" кузов "));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty());

    const RecordList stored = rows(QStringLiteral("SELECT * FROM expenses"));
    ASSERT_EQ(stored.size(), 1);
    const qint64 id = stored.first().value(QStringLiteral("id")).toLongLong();
    EXPECT_EQ(stored.first().value(QStringLiteral("category")).toString(), QStringLiteral("Мойка"));
    EXPECT_EQ(stored.first().value(QStringLiteral("vehicle_id")).toLongLong(), vehicle_id);
    EXPECT_EQ(stored.first().value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    // Typing a new category does not extend the list of offered ones, so the filter has no entry
    // for it yet.
    EXPECT_EQ(db->get_expense_categories().contains(QStringLiteral("Мойка")), false);
    ASSERT_EQ(table->rowCount(), 1);
    // Litres and price per litre stay empty for an expense that is not fuel, and the description
    // has lost its outer spaces.
    EXPECT_EQ(row_cells(table, 0),
              (QStringList{QString::number(id), QStringLiteral("2024-03-10"), QStringLiteral("Мойка"),
                           QStringLiteral("А123ВС77"), QStringLiteral("1 234,50 ₽"), QString(), QString(),
                           QStringLiteral("кузов")}));
    EXPECT_EQ(table->item(0, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход добавлен"));

    // No item of the filter list picks it out.
    for (int index = 1; index < category_filter->count(); ++index) {
        // Counting starts at 1 because index 0 is "Все", which would rightly list the row.
        category_filter->setCurrentIndex(index);
        click(*tab, "apply_expense_filters_button");
        EXPECT_EQ(table->rowCount(), 0) << category_filter->currentText().toStdString();
    }

    // Once the list holds the text (read at the next start), that exact text finds it.
    exec_sql(QStringLiteral("INSERT OR REPLACE INTO settings (key, value) VALUES ('expense_categories', ?)"),
             {QStringLiteral("мойка,Мойка,Мойк")});
    // Opening again makes the filter read the changed setting and also replaces table and
    // category_filter, which the loop below uses.
    open_expenses();
    // The list offers a lower-case spelling and a shortened one beside the exact text. Both must
    // find nothing, so the comparison respects case and does not accept a prefix.
    const std::pair<QString, int> cases[] = {
        {QStringLiteral("мойка"), 0}, {QStringLiteral("Мойка"), 1}, {QStringLiteral("Мойк"), 0}, {all_text, 1}};
    for (const auto &[text, count] : cases) {
        choose(category_filter, text);
        click(*tab, "apply_expense_filters_button");
        EXPECT_EQ(table->rowCount(), count) << text.toStdString();
    }
}

TEST_F(ExpensesTabTest, DieselBoughtWithCtrlEFromAnotherTabCountsInTheOverviewsDieselCard)
{
    open_expenses();
    // The starting figure is zero, so the 45 000 seen later can come only from the expense added
    // here.
    ASSERT_EQ(overview_figure("diesel_expense"), QStringLiteral("0,00 ₽"));
    // Leaves the expenses page so that the shortcut is pressed somewhere else; the same index must
    // still be current after the dialog closes.
    window->tab_widget()->setCurrentIndex(1);
    // Qt fires window shortcuts only in the active window, so it has to be activated before the
    // key is sent.
    activate_window();

    const DialogRun run = drive_dialog(
        [&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_E, Qt::ControlModifier); },
        [&](ExpenseDialog &dialog) {
            // The preset category is left as it is, so diesel is what gets saved without the user
            // choosing it.
            EXPECT_EQ(child<QComboBox>(dialog, "category")->currentText(), QStringLiteral("Дизельное топливо"));
            retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("45000"));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(window->tab_widget()->currentIndex(), 1);
    EXPECT_EQ(overview_figure("diesel_expense"), QStringLiteral("45 000,00 ₽"));
    EXPECT_EQ(overview_figure("total_expense"), QStringLiteral("45 000,00 ₽"));
    // The table is reloaded although its page is not the one being shown.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(table, 0, 2), QStringLiteral("Дизельное топливо"));
    // No vehicle chosen: none stored, an empty cell shown.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT vehicle_id FROM expenses")).isNull());
    EXPECT_EQ(cell(table, 0, 3), QString());

    // Another category is listed but not counted as fuel.
    add_expense(QStringLiteral("2024-03-14"), QStringLiteral("дизельное топливо"), 100);
    // The row went straight into the database, so the figures have to be recalculated by hand. The
    // lower-case spelling differs from the fuel category and must leave the diesel figure alone.
    window->update_overview_stats();
    EXPECT_EQ(overview_figure("diesel_expense"), QStringLiteral("45 000,00 ₽"));
}

TEST_F(ExpensesTabTest, FiltersTakeEffectOnApplyAndStartAfterEndListsNothing)
{
    const qint64 first = add_vehicle(QStringLiteral("А100АА77"));
    // The five rows sit on and just outside the default range: 15 February and 15 March belong to
    // it, 14 February and 16 March do not.
    add_expense(QStringLiteral("2024-03-15"), QStringLiteral("Автошины"), 1000, first); // the end date
    add_expense(QStringLiteral("2024-03-10"), QStringLiteral("Запчасти"), 300);
    add_expense(QStringLiteral("2024-02-15"), QStringLiteral("Автошины"), 50); // the start date
    add_expense(QStringLiteral("2024-02-14"), QStringLiteral("Автошины"), 7000, first);
    add_expense(QStringLiteral("2024-03-16"), QStringLiteral("Автошины"), 9000, first);
    open_expenses();
    // Newest first, the order the table is expected to keep.
    const QStringList all_dates = {QStringLiteral("2024-03-15"), QStringLiteral("2024-03-10"),
                                   QStringLiteral("2024-02-15")};
    EXPECT_EQ(column_texts(table, 1), all_dates);

    choose(category_filter, QStringLiteral("Автошины"));
    EXPECT_EQ(column_texts(table, 1), all_dates); // nothing moves before "Применить"
    click(*tab, "apply_expense_filters_button");
    EXPECT_EQ(column_texts(table, 1), (QStringList{QStringLiteral("2024-03-15"), QStringLiteral("2024-02-15")}));
    choose(tab->vehicle_filter(), QStringLiteral("А100АА77"));
    click(*tab, "apply_expense_filters_button");
    // The two filters apply together: the February row has the right category but no vehicle, so
    // only the March one is left.
    EXPECT_EQ(column_texts(table, 1), QStringList{QStringLiteral("2024-03-15")});

    choose(category_filter, all_text);
    choose(tab->vehicle_filter(), all_text);
    // The start is now one day after the end, 15 March. The expense of 16 March satisfies the
    // start but not the end, so even that one is not listed.
    child<QDateEdit>(*tab, "expense_start_date")->setDate(QDate(2024, 3, 16));
    click(*tab, "refresh_expenses_button");
    EXPECT_EQ(table->rowCount(), 0);

    // Gives the clear button a category to undo as well as the moved start date. The rows come
    // back without a click on apply, so clearing reloads the table too.
    choose(category_filter, QStringLiteral("Запчасти"));
    click(*tab, "clear_expense_filters_button");
    EXPECT_EQ(child<QDateEdit>(*tab, "expense_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "expense_end_date")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(category_filter->currentIndex(), 0);
    EXPECT_EQ(column_texts(table, 1), all_dates);
}

TEST_F(ExpensesTabTest, RefusedInputKeepsTheDialogOpenWithTheFirstRulesMessage)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("Е001КХ99"));
    open_expenses();
    struct Case
    {
        // Shown in the trace of a failing case; the other members say what to spoil in the dialog
        // and which message must follow.
        const char *name;
        bool zero_amount;
        QString category;
        bool vehicle_gone;
        QString message;
    };
    // The first case breaks two rules at once and expects only the amount message, which fixes the
    // order of the checks. The last one passes the dialog's own checks and is refused by the
    // database's foreign key. It has to stay last, because it removes the vehicle the others
    // select.
    const QVector<Case> cases = {
        {"zero amount and no category", true, QString(), false, QStringLiteral("Введите сумму расхода (больше 0)")},
        {"blank category", false, QStringLiteral("   "), false, QStringLiteral("Введите категорию расхода")},
        {"chosen vehicle removed meanwhile", false, QStringLiteral("Запчасти"), true,
         QStringLiteral("Не удалось сохранить расход: FOREIGN KEY constraint failed")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        prompt->clear();
        QString description_after;
        const DialogRun run =
            drive_dialog([&] { click(*tab, "add_expense_button"); },
                         [&](ExpenseDialog &dialog) {
                             // Set in each case, since the dialog opens with a category already
                             // filled in.
                             retype(child<QComboBox>(dialog, "category")->lineEdit(), test.category);
                             if (test.zero_amount) {
                                 auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                 // A spin box forces setValue() into its range, so the minimum is
                                 // lowered first to let a zero through to the check made on OK.
                                 amount->setMinimum(0.0);
                                 amount->setValue(0.0);
                             }
                             child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                             // A marker: if it is still there after the refusal, the user's input
                             // was not thrown away.
                             type_text(child<QTextEdit>(dialog, "description"), QStringLiteral("x"));
                             if (test.vehicle_gone) {
                                 // Deleted after it was selected, so the dialog still holds the id
                                 // of a vehicle that no longer exists.
                                 exec_sql(QStringLiteral("DELETE FROM vehicles WHERE id = ?"), {vehicle_id});
                             }
                             click(dialog, "ok_button");
                             // Read inside the callback, while the dialog is there to be asked.
                             description_after = child<QTextEdit>(dialog, "description")->toPlainText();
                         });
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);
        EXPECT_EQ(description_after, QStringLiteral("x"));
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
        EXPECT_EQ(expense_count(), 0);
    }
    // After three refusals the status bar still shows its initial text, so no success was
    // announced.
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"));
}

TEST_F(ExpensesTabTest, EditLoadsTheExpenseAndNotSpecifiedUnlinksItsVehicle)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("М001ММ77"));
    // This later expense takes row 0, which puts the one to be edited at row 1.
    add_expense(QStringLiteral("2024-03-12"), QStringLiteral("Запчасти"), 500);
    const qint64 expense_id = add_expense(QStringLiteral("2024-03-05"), QStringLiteral("Мойка"), 1234.5, vehicle_id,
                                          QStringLiteral("строка 1\nстрока 2"));
    open_expenses();
    // Makes sure through the hidden id column that row 1 is the intended expense before it is
    // selected.
    ASSERT_EQ(cell(table, 1, 0), QString::number(expense_id));
    select_row(table, 1);

    // Moves the pinned clock ahead so that updated_at can be matched to the moment of the edit,
    // 13:30:05.
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(13, 30, 5)));
    const DialogRun run = drive_dialog([&] { click(*tab, "edit_expense_button"); },
                                       [&](ExpenseDialog &dialog) {
                                           EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать расход"));
                                           EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 5));
                                           auto *category = child<QComboBox>(dialog, "category");
                                           EXPECT_EQ(category->currentText(), QStringLiteral("Мойка"));
                                           // The stored category is not among the offered ones,
                                           // yet the editable box must show it, or saving would
                                           // change it unnoticed.
                                           EXPECT_EQ(category->findText(QStringLiteral("Мойка")), -1);
                                           auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                                           EXPECT_EQ(vehicle->currentText(), QStringLiteral("М001ММ77 - КАМАЗ 5490"));
                                           EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>(dialog, "amount")->value(), 1234.5);
                                           EXPECT_EQ(child<QTextEdit>(dialog, "description")->toPlainText(),
                                                     QStringLiteral("строка 1\nстрока 2"));
                                           vehicle->setCurrentIndex(0); // "Не указано"
                                           retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("2000"));
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    const OptionalRecord stored = db->get_expense_by_id(expense_id);
    ASSERT_TRUE(stored);
    // Choosing "Не указано" has to store a null, not keep the old vehicle id.
    EXPECT_TRUE(stored->value(QStringLiteral("vehicle_id")).isNull());
    EXPECT_EQ(stored->value(QStringLiteral("category")).toString(), QStringLiteral("Мойка"));
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("amount")).toDouble(), 2000.0);
    EXPECT_EQ(stored->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 13:30:05"));
    EXPECT_EQ(cell(table, 1, 4), QStringLiteral("2 000,00 ₽"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход обновлен"));
    // The untouched 500 plus the edited 2000; the old 1234.50 must no longer count.
    EXPECT_EQ(overview_figure("total_expense"), QStringLiteral("2 500,00 ₽"));
}

TEST_F(ExpensesTabTest, AnExpenseDeletedWhileItsDialogIsOpenIsReportedAndNotWritten)
{
    const qint64 expense_id = add_expense(QStringLiteral("2024-03-05"), QStringLiteral("Запчасти"), 700);
    open_expenses();
    select_row(table, 0);

    const DialogRun run = drive_dialog([&] { click(*tab, "edit_expense_button"); },
                                       [&](ExpenseDialog &dialog) {
                                           retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("900"));
                                           // Removes the row after the dialog has loaded it and
                                           // before OK, so the update finds nothing to change.
                                           exec_sql(QStringLiteral("DELETE FROM expenses WHERE id = ?"), {expense_id});
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    // Unlike refused input, this closes the dialog, since there is no longer a record that
    // corrected values could be saved to.
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись не найдена: она была удалена"));
    EXPECT_EQ(expense_count(), 0);
    // The vanished expense also leaves the table, so the page is reloaded even though nothing was
    // saved.
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Расход обновлен"));
}

TEST_F(ExpensesTabTest, DeleteAsksWithTheShownAmountAndNeedsASelectedRow)
{
    add_expense(QStringLiteral("2024-03-12"), QStringLiteral("Запчасти"), 500);
    const qint64 doomed = add_expense(QStringLiteral("2024-03-05"), QStringLiteral("Автошины"), 1234.5);
    open_expenses();

    for (const auto &[button, message] :
         {std::pair{"edit_expense_button", QStringLiteral("Выберите расход для редактирования")},
          std::pair{"delete_expense_button", QStringLiteral("Выберите расход для удаления")}}) {
        prompt->clear();
        // Nothing is selected yet, so no dialog may open and the callback has nothing to do. The
        // edit and delete buttons differ only in their message.
        const DialogRun run = drive_dialog([&] { click(*tab, button); }, [](ExpenseDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, message);
    }

    // Row 1 is the expense of 5 March, because the one of 12 March is newer and stands above it.
    select_row(table, 1);
    prompt->clear();
    // The answer has to be set before the click, as the question is asked and answered while the
    // click is being handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_expense_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    // The amount appears as in the table, with a grouping space, a decimal comma and two digits:
    // 1234.5 becomes 1 234,50 ₽.
    EXPECT_EQ(
        prompt->last().text,
        QStringLiteral(
            "Вы уверены, что хотите удалить расход на сумму 1 234,50 ₽?"));
    // Answering no leaves both expenses stored.
    EXPECT_EQ(expense_count(), 2);

    // Selected again so that the second attempt does not rely on the selection surviving the
    // first.
    select_row(table, 1);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_expense_button");
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses WHERE id = ?"), {doomed}).toLongLong(), 0);
    EXPECT_EQ(column_texts(table, 1), QStringList{QStringLiteral("2024-03-12")});
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Расход удален"));
    // Only the 500 remains of the former 1734.50, so the overview follows the deletion.
    EXPECT_EQ(overview_figure("total_expense"), QStringLiteral("500,00 ₽"));
}

TEST_F(ExpensesTabTest, StoreErrorsAreShownLoggedAndTheTableKeepsWhatItShowed)
{
    add_expense(QStringLiteral("2024-03-10"), QStringLiteral("Запчасти"), 300);
    open_expenses();
    // Each action runs against the same single expense, so neither may remove it.
    const std::pair<const char *, std::function<void()>> cases[] = {
        {"refresh",
         [&] {
             click(*tab, "refresh_expenses_button");
         }},
        {"delete",
         [&] {
             select_row(table, 0);
             prompt->answer_question(QMessageBox::Yes);
             click(*tab, "delete_expense_button");
         }},
    };
    for (const auto &[name, act] : cases) {
        SCOPED_TRACE(name);
        prompt->clear();
        // With the table renamed, statements that use expenses fail with a genuine SQLite error,
        // while the row itself is kept for later.
        exec_sql(QStringLiteral("ALTER TABLE expenses RENAME TO expenses_away"));
        // Created per case and after the rename, so it captures what this action logs.
        LogCapture log;
        act();
        // The delete case asks its question first, so the error is looked for in the last prompt
        // and the number of prompts is not checked.
        ASSERT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: expenses"));
        EXPECT_TRUE(log.contains(QStringLiteral("no such table: expenses")));
        // A failed reload must not empty the table: the row read earlier stays visible with its
        // amount.
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_EQ(cell(table, 0, 4), QStringLiteral("300,00 ₽"));
        EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Расход удален"));
        // Puts the table back, as the next case and the final count both need it under its own
        // name.
        exec_sql(QStringLiteral("ALTER TABLE expenses_away RENAME TO expenses"));
    }
    // The confirmed delete failed as a whole, so the expense is still stored.
    EXPECT_EQ(expense_count(), 1);
}

} // namespace
