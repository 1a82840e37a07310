/*
 * Drives the incomes tab through its widgets inside a main window, then checks the outcome in the
 * SQLite tables, in the tab's own table and summary label, and in the window's status bar and
 * overview figure. A test that needs the window arranges its rows first and then calls
 * open_incomes(), which fills the pointers the fixture's helpers read. Dialogs run through
 * drive_dialog(): one callback opens the dialog, the other acts inside it, and the returned record
 * tells whether it opened and whether it stayed open. Expected dates rest on a clock standing at
 * 2024-03-15 12:00:00 unless a test pins another moment.
 */
#include "tests/support/log_capture.h"
#include "tests/support/table_checks.h"
#include "tests/views/money/money_tab_fixture.h"
#include "views/fleet/vehicles_tab.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <functional>

namespace {

using namespace widget_driver;
using namespace money_tab_test;

// The entry at index 0 of both filters. In the vehicle filter its item data is null, which stands
// for no restriction, so incomes without a vehicle are listed too.
const QString all_text = QStringLiteral("Все");

// Fixes the dialog type so that the tests need no template argument. The call inside must stay
// qualified: the plain name would find this function itself, which is not a template.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(IncomeDialog &)> &act)
{
    return widget_driver::drive_dialog<IncomeDialog>(open, act);
}

// Adds the incomes tab's widgets and row helpers to the shared money fixture. cell(), row_cells(),
// column_texts() and choose() work on members that stay null until open_incomes() has run, whereas
// add_income() and income_count() need only the database.
class IncomesTabTest : public MoneyTabFixture
{
protected:
    // Built after the test has arranged its rows: the filters are filled once.
    void open_incomes()
    {
        // ASSERT macros compile only in a function returning void, so the widgets found here are
        // handed to the test through members, not as a return value.
        open_window("incomes_tab");
        tab = window->incomes_tab();
        // The window's accessor and the page that open_window() found by name must be the same
        // object; otherwise the tests would read one tab and click in another.
        ASSERT_EQ(tab, page);
        table = child<QTableWidget>(*tab, "incomes_table");
        summary = child<QLabel>(*tab, "income_summary_label");
        ASSERT_NE(table, nullptr);
        ASSERT_NE(summary, nullptr);
    }

    // Writes straight to the database, past the window, so a tab that is already open does not
    // show the row until it is refreshed. The default null vehicle_id leaves the income without a
    // vehicle.
    qint64 add_income(const QString &date, const QString &kind, double amount, const QVariant &vehicle_id = QVariant(),
                      const QString &description = QString())
    {
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), kind},
                        {QStringLiteral("vehicle_id"), vehicle_id},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("description"), description}});
        // The highest id belongs to the row just inserted as long as ids grow, which holds here
        // because rows are added one at a time.
        return scalar(QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong();
    }

    QString cell(int row, int column) const { return widget_reading::cell(table, row, column); }
    QStringList row_cells(int row) const { return widget_reading::row_cells(table, row); }
    QStringList column_texts(int column) const { return widget_reading::column_texts(table, column); }

    // Only moves the combo box. The table follows after a click on the apply button, so a test can
    // look at the state in between.
    void choose(const char *combo_name, const QString &text)
    {
        widget_reading::choose(child<QComboBox>(*tab, combo_name), text);
    }

    // This figure is shown outside the incomes tab, so a changed value proves that a save or
    // delete also reached the rest of the window.
    QString overview_income() const { return overview_figure("total_income"); }

    qlonglong income_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(); }

    // These three point at widgets inside the window and own nothing; they are valid only while
    // that window lives.
    IncomesTab *tab = nullptr;
    QTableWidget *table = nullptr;
    QLabel *summary = nullptr;
};

TEST_F(IncomesTabTest, PageStartsWithItsFiltersAndAReadOnlyTable)
{
    add_vehicle(QStringLiteral("В200ВВ77"));
    add_vehicle(QStringLiteral("А100АА77"));
    const qint64 removed = add_vehicle(QStringLiteral("Б150ББ77"));
    // The vehicle is switched off, not deleted: its row stays, so the income can still find the
    // plate, while the filter must leave it out.
    exec_sql(QStringLiteral("UPDATE vehicles SET is_active = 0 WHERE id = ?"), {removed});
    add_income(QStringLiteral("2024-03-01"), QStringLiteral("Аренда ТС"), 100, removed, QStringLiteral("старый"));
    open_incomes();

    EXPECT_EQ(window->tab_widget()->indexOf(tab), 4);
    EXPECT_EQ(window->tab_widget()->tabText(4), QStringLiteral("💰 Доходы"));
    // One month before the clock's 2024-03-15 gives 2024-02-15, and the range ends on the current
    // day.
    EXPECT_EQ(child<QDateEdit>(*tab, "income_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "income_end_date")->date(), QDate(2024, 3, 15));
    auto *category = child<QComboBox>(*tab, "income_category_filter");
    EXPECT_EQ(combo_texts(category), db->get_income_categories_with_all());
    EXPECT_EQ(category->currentIndex(), 0);
    QComboBox *vehicle = tab->vehicle_filter();
    ASSERT_EQ(vehicle, child<QComboBox>(*tab, "income_vehicle_filter"));
    // The plates were added as В, А, Б. The expected list has А before В, so it is sorted by
    // plate, and the inactive Б is missing.
    EXPECT_EQ(combo_texts(vehicle), (QStringList{all_text, QStringLiteral("А100АА77"), QStringLiteral("В200ВВ77")}));
    EXPECT_EQ(vehicle->currentIndex(), 0);
    EXPECT_TRUE(vehicle->itemData(0).isNull());
    EXPECT_EQ(child<QPushButton>(*tab, "add_income_button")->toolTip(), QStringLiteral("Горячая клавиша: Ctrl+I"));

    // Later tests address cells by these positions: 0 is the id, 1 the date, 3 the plate, 4 the
    // amount and 5 the description. Moving a column means changing the indexes there as well.
    ASSERT_EQ(table->columnCount(), 6);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    EXPECT_EQ(headers, (QStringList{QStringLiteral("ID"), QStringLiteral("Дата"), QStringLiteral("Тип дохода"),
                                    QStringLiteral("ТС"), QStringLiteral("Сумма"), QStringLiteral("Описание")}));
    // Hidden from the user but still filled: the edit test reads the income's id from this column.
    EXPECT_TRUE(table->isColumnHidden(0));
    EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_TRUE(summary->styleSheet().contains(QStringLiteral("#E8F5E9")));

    // A removed vehicle's income still shows its plate.
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QStringLiteral("Б150ББ77"));

    // Typing on a selected row changes nothing (F2 opens the dialog, not a cell editor).
    select_row(table, 0);
    type_text(table, QStringLiteral("9"));
    EXPECT_EQ(cell(0, 4), QStringLiteral("100,00 ₽"));
    EXPECT_EQ(cell(0, 5), QStringLiteral("старый"));
}

TEST_F(IncomesTabTest, StartDateIsOneCalendarMonthBack)
{
    // The clock is pinned before the tab is built because the default range is expected to be in
    // place right after construction. 31 March less one month would be 31 February, which is
    // clamped to the 29th in leap year 2024; subtracting 30 days would give 1 March instead.
    Clock::pin(QDateTime(QDate(2024, 3, 31), QTime(9, 0, 0)));
    IncomesTab fresh(*db, nullptr);
    EXPECT_EQ(fresh.findChild<QDateEdit *>(QStringLiteral("income_start_date"))->date(), QDate(2024, 2, 29));
    EXPECT_EQ(fresh.findChild<QDateEdit *>(QStringLiteral("income_end_date"))->date(), QDate(2024, 3, 31));
}

TEST_F(IncomesTabTest, TypedIncomeIsStoredShownAndCounted)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("А123ВС77"));
    open_incomes();
    // Starting from zero makes the overview check at the end meaningful: the 1 234,50 seen there
    // can come only from this save.
    ASSERT_EQ(overview_income(), QStringLiteral("0,00 ₽"));

    const DialogRun run = drive_dialog(
        [&] { click(*tab, "add_income_button"); },
        [&](IncomeDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить доход"));
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(dialog.size(), QSize(500, 300));
            // The parent is the main window and not the tab whose button opened the dialog.
            EXPECT_EQ(dialog.parentWidget(), window.get());
            auto *kind = child<QComboBox>(dialog, "income_type");
            EXPECT_TRUE(kind->isEditable());
            EXPECT_EQ(combo_texts(kind), db->get_income_categories());
            EXPECT_EQ(kind->currentText(), QStringLiteral("Наработка ТС"));
            auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
            // Index 0 means no vehicle, and the registered vehicle follows at index 1, labelled
            // with its model as well as its plate. The filter on the tab shows the plate alone.
            EXPECT_EQ(combo_texts(vehicle),
                      (QStringList{QStringLiteral("Не указано"), QStringLiteral("А123ВС77 - КАМАЗ 5490")}));
            auto *amount = child<QDoubleSpinBox>(dialog, "amount");
            EXPECT_EQ(amount->prefix(), QStringLiteral("₽ "));
            EXPECT_DOUBLE_EQ(amount->maximum(), 10000000.0);

            child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 10));
            // The outer spaces here and in the description are deliberate input: the stored values
            // checked below come back without them, while the inner spaces remain.
            retype(kind->lineEdit(), QStringLiteral("  Перевозка груза  "));
            vehicle->setCurrentIndex(1);
            // The whole and the fractional part are passed separately; the value expected in the
            // database is 1234.5.
            retype(amount, typed_amount(QStringLiteral("1234"), QStringLiteral("5")));
            type_text(child<QTextEdit>(dialog, "description"), QStringLiteral("  рейс в Тверь  "));
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_TRUE(prompt->shown().isEmpty());

    const RecordList stored = rows(QStringLiteral("SELECT * FROM incomes"));
    ASSERT_EQ(stored.size(), 1);
    const Record &income = stored.first();
    EXPECT_EQ(income.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-10"));
    EXPECT_EQ(income.value(QStringLiteral("income_type")).toString(), QStringLiteral("Перевозка груза"));
    EXPECT_EQ(income.value(QStringLiteral("vehicle_id")).toLongLong(), vehicle_id);
    EXPECT_DOUBLE_EQ(income.value(QStringLiteral("amount")).toDouble(), 1234.5);
    EXPECT_EQ(income.value(QStringLiteral("description")).toString(), QStringLiteral("рейс в Тверь"));
    // The typed kind goes into income_type alone; the separate category column stays NULL.
    EXPECT_TRUE(income.value(QStringLiteral("category")).isNull());
    // A new row carries the same moment in both time columns. They part only when the income is
    // edited, which the edit test checks with a later clock.
    EXPECT_EQ(income.value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(income.value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    // A typed kind does not join the list.
    EXPECT_EQ(db->get_income_categories(), (QStringList{QStringLiteral("Наработка ТС"), QStringLiteral("Аренда ТС"),
                                                        QStringLiteral("Прочие доходы")}));

    ASSERT_EQ(table->rowCount(), 1);
    // The same row as the user sees it: the date keeps its stored form, the vehicle id becomes a
    // plate, and the amount gains digit grouping, a comma, two decimals and the currency sign.
    EXPECT_EQ(row_cells(0),
              (QStringList{QString::number(income.value(QStringLiteral("id")).toLongLong()),
                           QStringLiteral("2024-03-10"), QStringLiteral("Перевозка груза"), QStringLiteral("А123ВС77"),
                           QStringLiteral("1 234,50 ₽"), QStringLiteral("рейс в Тверь")}));
    // Each per-kind part ends with a space of its own, so the text ends with one too and the
    // comparison must include it.
    EXPECT_EQ(summary->text(),
              QStringLiteral("Всего: 1 234,50 ₽ | Перевозка груза: 1 234,50 ₽ (1 шт.) "));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Доход добавлен"));
    EXPECT_EQ(overview_income(), QStringLiteral("1 234,50 ₽"));
}

TEST_F(IncomesTabTest, CtrlIFromAnotherTabSavesTheUntouchedForm)
{
    open_incomes();
    // Any page other than the incomes tab will do: the shortcut has to work without that tab in
    // front, and the index is checked again after the save to show that the window did not switch
    // pages.
    window->tab_widget()->setCurrentIndex(1);
    // Qt delivers a window's shortcuts only while that window is active. The macro is needed
    // because an ASSERT failing inside the helper ends only the helper, not this test.
    ASSERT_NO_FATAL_FAILURE(activate_window());

    const DialogRun run =
        drive_dialog([&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_I, Qt::ControlModifier); },
                     [&](IncomeDialog &dialog) { click(dialog, "ok_button"); });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(window->tab_widget()->currentIndex(), 1);

    // typeof() tells an empty string from NULL. Both would read back as an empty QString, so
    // checking the value alone could not show that an untouched description is stored as text.
    const RecordList stored = rows(QStringLiteral("SELECT date, income_type, amount, vehicle_id, "
                                                  "typeof(description) AS description_type, description FROM incomes"));
    ASSERT_EQ(stored.size(), 1);
    const Record &income = stored.first();
    EXPECT_EQ(income.value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-15"));
    EXPECT_EQ(income.value(QStringLiteral("income_type")).toString(), QStringLiteral("Наработка ТС"));
    // Nobody typed an amount, so this is what the field holds when the dialog opens. It is above
    // zero and therefore passes the dialog's first rule.
    EXPECT_DOUBLE_EQ(income.value(QStringLiteral("amount")).toDouble(), 0.01);
    EXPECT_TRUE(income.value(QStringLiteral("vehicle_id")).isNull());
    EXPECT_EQ(income.value(QStringLiteral("description_type")).toString(), QStringLiteral("text"));
    EXPECT_EQ(income.value(QStringLiteral("description")).toString(), QString());
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), QString());
    EXPECT_EQ(overview_income(), QStringLiteral("0,01 ₽"));

    // Cancel stores nothing and says nothing.
    ASSERT_NO_FATAL_FAILURE(activate_window());
    const DialogRun cancelled =
        drive_dialog([&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_I, Qt::ControlModifier); },
                     [&](IncomeDialog &dialog) { click(dialog, "cancel_button"); });
    ASSERT_TRUE(cancelled.opened);
    EXPECT_FALSE(cancelled.still_open);
    // The one income left is from the first half of the test; the cancelled dialog added none.
    EXPECT_EQ(income_count(), 1);
    EXPECT_TRUE(prompt->shown().isEmpty());
}

TEST_F(IncomesTabTest, RefusedInputKeepsTheDialogOpenWithTheFirstRulesMessage)
{
    open_incomes();
    // The first case breaks both rules at once and expects the amount message, which fixes the
    // order of the checks: amount first, then kind. The blank case shows that a kind made only of
    // spaces counts as missing.
    struct Case
    {
        const char *name;
        bool zero_amount;
        QString kind;
        QString message;
    };
    const QVector<Case> cases = {
        // The field's own range keeps 0 out; it is lowered here to reach the first rule.
        {"zero amount and no kind", true, QString(), QStringLiteral("Введите сумму дохода (больше 0)")},
        {"no kind", false, QString(), QStringLiteral("Введите тип дохода")},
        {"blank kind", false, QStringLiteral("   "), QStringLiteral("Введите тип дохода")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Messages pile up in the prompt, so it is emptied for every case; otherwise the count of
        // exactly one would fail from the second case on.
        prompt->clear();
        QString kind_after;
        const DialogRun run = drive_dialog([&] { click(*tab, "add_income_button"); },
                                           [&](IncomeDialog &dialog) {
                                               auto *kind = child<QComboBox>(dialog, "income_type");
                                               retype(kind->lineEdit(), test.kind);
                                               if (test.zero_amount) {
                                                   auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                                   // The minimum must be lowered first. setValue()
                                                   // clamps to the current range, so in the other order
                                                   // the field would end at its old minimum and the
                                                   // amount rule would not be reached.
                                                   amount->setMinimum(0.0);
                                                   amount->setValue(0.0);
                                               }
                                               click(dialog, "ok_button");
                                               // Read inside the callback, while the dialog is
                                               // known to exist, and compared after the run has
                                               // ended.
                                               kind_after = kind->currentText();
                                           });
        ASSERT_TRUE(run.opened);
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
        // The text stays exactly as typed: the blank case still holds its three spaces, so the
        // check does not rewrite the field.
        EXPECT_EQ(kind_after, test.kind);
        EXPECT_EQ(income_count(), 0);
    }
    // The status bar still shows its opening text, so no refused attempt reported a success there.
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Готово к работе"));
}

TEST_F(IncomesTabTest, FailedSaveIsShownAndTheDialogKeepsItsValues)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("Е001КХ99"));
    open_incomes();

    QString description_after;
    const DialogRun run = drive_dialog([&] { click(*tab, "add_income_button"); },
                                       [&](IncomeDialog &dialog) {
                                           // Picking the vehicle is what makes the save fail
                                           // later. Left at index 0 the income would be stored
                                           // with a NULL vehicle, and a NULL reference breaks no
                                           // foreign key.
                                           child<QComboBox>(dialog, "vehicle_id")->setCurrentIndex(1);
                                           type_text(child<QTextEdit>(dialog, "description"), QStringLiteral("рейс"));
                                           // The chosen vehicle disappears behind the dialog's back.
                                           exec_sql(QStringLiteral("DELETE FROM vehicles WHERE id = ?"), {vehicle_id});
                                           click(dialog, "ok_button");
                                           description_after = child<QTextEdit>(dialog, "description")->toPlainText();
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_TRUE(run.still_open);
    EXPECT_EQ(description_after, QStringLiteral("рейс"));
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    // The dialog's own wording comes first and SQLite's error text follows unchanged. The test
    // relies on foreign keys being enforced on this connection.
    EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить доход: FOREIGN KEY constraint failed"));
    EXPECT_EQ(income_count(), 0);
    EXPECT_EQ(table->rowCount(), 0);
}

TEST_F(IncomesTabTest, FiltersTakeEffectOnApplyAndClearRestoresThem)
{
    const qint64 first = add_vehicle(QStringLiteral("А100АА77"));
    const qint64 second = add_vehicle(QStringLiteral("В200ВВ77"));
    // Four rows lie within the default range of 2024-02-15 to 2024-03-15, two of them exactly on
    // its ends, and add up to 1000 + 300 + 250 + 50 = 1600. The other two miss it by one day on
    // either side, and their amounts of 7000 and 9000 would be plain to see in any total that
    // wrongly took them in.
    add_income(QStringLiteral("2024-03-15"), QStringLiteral("Наработка ТС"), 1000, first); // the end date
    add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 300, second);
    const qint64 rental = add_income(QStringLiteral("2024-03-01"), QStringLiteral("Аренда ТС"), 250);
    add_income(QStringLiteral("2024-02-15"), QStringLiteral("Прочие доходы"), 50, first); // the start date
    add_income(QStringLiteral("2024-02-14"), QStringLiteral("Наработка ТС"), 7000, first);
    add_income(QStringLiteral("2024-03-16"), QStringLiteral("Наработка ТС"), 9000, second);
    open_incomes();

    // The per-kind parts cover the whole range whatever the other filters say.
    const QString per_kind =
        QStringLiteral("Наработка ТС: 1 300,00 ₽ (2 шт.) Аренда ТС: 250,00 ₽ (1 шт.) "
                       "Прочие доходы: 50,00 ₽ (1 шт.) ");
    // Newest first, which is also the order that row numbers in the other tests rely on.
    const QStringList all_dates = {QStringLiteral("2024-03-15"), QStringLiteral("2024-03-10"),
                                   QStringLiteral("2024-03-01"), QStringLiteral("2024-02-15")};
    EXPECT_EQ(column_texts(1), all_dates);
    EXPECT_EQ(summary->text(), QStringLiteral("Всего: 1 600,00 ₽ | ") + per_kind);
    // The rental has neither vehicle nor description, and both show as empty cells, not as a
    // placeholder.
    EXPECT_EQ(row_cells(2),
              (QStringList{QString::number(rental), QStringLiteral("2024-03-01"), QStringLiteral("Аренда ТС"),
                           QString(), QStringLiteral("250,00 ₽"), QString()}));

    struct Case
    {
        QString category;
        QString vehicle;
        QStringList dates;
        QString total;
    };
    // Each total is the sum of the rows listed: 1000 + 300 for the kind, 1000 + 50 for the first
    // vehicle, 300 for both filters together. The last case puts both filters back to all, so the
    // block after the loop starts with no kind chosen.
    const QVector<Case> cases = {
        {QStringLiteral("Наработка ТС"),
         all_text,
         {QStringLiteral("2024-03-15"), QStringLiteral("2024-03-10")},
         QStringLiteral("1 300,00 ₽")},
        {all_text,
         QStringLiteral("А100АА77"),
         {QStringLiteral("2024-03-15"), QStringLiteral("2024-02-15")},
         QStringLiteral("1 050,00 ₽")},
        {QStringLiteral("Наработка ТС"),
         QStringLiteral("В200ВВ77"),
         {QStringLiteral("2024-03-10")},
         QStringLiteral("300,00 ₽")},
        // An income without a vehicle is listed only under "Все".
        {QStringLiteral("Аренда ТС"), QStringLiteral("А100АА77"), {}, QStringLiteral("0,00 ₽")},
        {all_text, all_text, all_dates, QStringLiteral("1 600,00 ₽")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE((test.category + QStringLiteral(" / ") + test.vehicle).toStdString());
        // Taken after the previous case was applied. Since neighbouring cases list different rows,
        // a filter that acted at once would show up as a difference from this snapshot.
        const QStringList dates_before = column_texts(1);
        const QString summary_before = summary->text();
        choose("income_category_filter", test.category);
        choose("income_vehicle_filter", test.vehicle);
        // Nothing moves until "Применить".
        EXPECT_EQ(column_texts(1), dates_before);
        EXPECT_EQ(summary->text(), summary_before);

        click(*tab, "apply_income_filters_button");
        EXPECT_EQ(column_texts(1), test.dates);
        // Only the total follows the kind and vehicle filters; the per-kind text is the same in
        // every case.
        EXPECT_EQ(summary->text(), QStringLiteral("Всего: ") + test.total + QStringLiteral(" | ") + per_kind);
    }

    // Start after end: nothing at all.
    choose("income_vehicle_filter", QStringLiteral("В200ВВ77"));
    // The range now runs from 16 March back to 15 March. The chosen vehicle does have an income of
    // 9000 on the 16th, so a query that ignored the end date would list it. Refresh is clicked
    // here instead of apply, which shows that it reads the filters as well.
    child<QDateEdit>(*tab, "income_start_date")->setDate(QDate(2024, 3, 16));
    click(*tab, "refresh_incomes_button");
    EXPECT_EQ(table->rowCount(), 0);
    // With no income in the range there are no per-kind parts either, and the text stops right
    // after the separator.
    EXPECT_EQ(summary->text(), QStringLiteral("Всего: 0,00 ₽ | "));

    // One click both resets the four filters and lists the rows again; no apply follows.
    click(*tab, "clear_income_filters_button");
    EXPECT_EQ(child<QDateEdit>(*tab, "income_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "income_end_date")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(child<QComboBox>(*tab, "income_category_filter")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(*tab, "income_vehicle_filter")->currentIndex(), 0);
    EXPECT_EQ(column_texts(1), all_dates);
    EXPECT_EQ(summary->text(), QStringLiteral("Всего: 1 600,00 ₽ | ") + per_kind);
}

TEST_F(IncomesTabTest, SummaryListsTheKindsLargestFirst)
{
    add_income(QStringLiteral("2024-03-01"), QStringLiteral("Аренда ТС"), 250);
    add_income(QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), 400);
    add_income(QStringLiteral("2024-03-03"), QStringLiteral("Наработка ТС"), 500);
    add_income(QStringLiteral("2024-03-04"), QStringLiteral("Наработка ТС"), 600);
    open_incomes();

    // The three work incomes sum to 400 + 500 + 600 = 1500 and outrank the rental's 250. The
    // rental comes first by date, by insertion and by alphabet, so only sorting by sum gives this
    // text.
    EXPECT_EQ(
        summary->text(),
        QStringLiteral("Всего: 1 750,00 ₽ | Наработка ТС: 1 500,00 ₽ (3 шт.) Аренда ТС: "
                       "250,00 ₽ (1 шт.) "));
}

TEST_F(IncomesTabTest, TableKeepsTheLatestHundredAndTheKindsCountEveryIncome)
{
    // 50 older incomes of 1 ₽, then 100 later ones of 10 ₽ over ten days.
    exec_sql(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) "
                       "INSERT INTO incomes (date, income_type, amount, description) "
                       "SELECT CASE WHEN i <= 50 THEN '2024-02-20' ELSE printf('2024-03-%02d', 1 + (i - 51) % 10) END, "
                       "'Наработка ТС', CASE WHEN i <= 50 THEN 1 ELSE 10 END, '' FROM n"));
    // For i from 51 to 150 the day is 1 + (i - 51) % 10: 51 gives the 1st, 60 the 10th and 61 the
    // 1st again, so each of the ten days gets ten rows. The hundred latest are thus exactly the 10
    // ₽ ones, worth 1000, while all 150 are worth 1050. Keeping the first hundred inserted would
    // give 50 + 500 = 550.
    open_incomes();

    ASSERT_EQ(table->rowCount(), 100);
    EXPECT_EQ(cell(0, 1), QStringLiteral("2024-03-10"));
    EXPECT_EQ(cell(99, 1), QStringLiteral("2024-03-01"));
    // "Всего" adds up the listed rows and says that it lists only some.
    EXPECT_EQ(summary->text(),
              QStringLiteral("Всего: 1 000,00 ₽ (показаны последние 100 из 150) | "
                             "Наработка ТС: 1 050,00 ₽ (150 шт.) "));
}

TEST_F(IncomesTabTest, EditLoadsTheIncomeAndNotSpecifiedUnlinksItsVehicle)
{
    const qint64 vehicle_id = add_vehicle(QStringLiteral("М001ММ77"));
    // This newer income takes row 0 and pushes the one to be edited down to row 1, so an edit that
    // always took the first row would be noticed.
    add_income(QStringLiteral("2024-03-12"), QStringLiteral("Наработка ТС"), 500, vehicle_id);
    // A kind that the category list no longer holds.
    const qint64 income_id = add_income(QStringLiteral("2024-03-05"), QStringLiteral("Перевозка"), 1234.5, vehicle_id,
                                        QStringLiteral("строка 1\n<b>строка 2</b>"));
    open_incomes();
    ASSERT_EQ(cell(1, 0), QString::number(income_id));
    select_row(table, 1);

    // Moved on only after the rows were stored, so that updated_at can differ from created_at: the
    // edit must change the first to 13:30:05 and leave the second at 12:00:00.
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(13, 30, 5)));
    const DialogRun run = drive_dialog([&] { click(*tab, "edit_income_button"); },
                                       [&](IncomeDialog &dialog) {
                                           EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать доход"));
                                           EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 5));
                                           auto *kind = child<QComboBox>(dialog, "income_type");
                                           EXPECT_EQ(kind->currentText(), QStringLiteral("Перевозка"));
                                           // The kind is shown as the editable box's text without
                                           // being added to its list, so an old kind survives an
                                           // edit and still is not offered for new incomes.
                                           EXPECT_EQ(kind->findText(QStringLiteral("Перевозка")), -1);
                                           auto *vehicle = child<QComboBox>(dialog, "vehicle_id");
                                           EXPECT_EQ(vehicle->currentText(), QStringLiteral("М001ММ77 - КАМАЗ 5490"));
                                           auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                           EXPECT_DOUBLE_EQ(amount->value(), 1234.5);
                                           EXPECT_EQ(child<QTextEdit>(dialog, "description")->toPlainText(),
                                                     QStringLiteral("строка 1\n<b>строка 2</b>"));

                                           // Goes from a linked vehicle to none; the save must
                                           // write NULL and not keep the old id.
                                           vehicle->setCurrentIndex(0); // "Не указано"
                                           retype(amount, typed_amount(QStringLiteral("2000"), QStringLiteral("25")));
                                           click(dialog, "ok_button");
                                       });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    const OptionalRecord stored = db->get_income_by_id(income_id);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->value(QStringLiteral("vehicle_id")).isNull());
    EXPECT_EQ(stored->value(QStringLiteral("income_type")).toString(), QStringLiteral("Перевозка"));
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("amount")).toDouble(), 2000.25);
    // The line break and the tags come back as typed: the description is handled as plain text
    // from loading to saving.
    EXPECT_EQ(stored->value(QStringLiteral("description")).toString(), QStringLiteral("строка 1\n<b>строка 2</b>"));
    EXPECT_EQ(stored->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(stored->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 13:30:05"));

    EXPECT_EQ(cell(1, 3), QString());
    EXPECT_EQ(cell(1, 4), QStringLiteral("2 000,25 ₽"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Доход обновлен"));
    // The untouched 500 plus the edited 2000.25.
    EXPECT_EQ(overview_income(), QStringLiteral("2 500,25 ₽"));
}

TEST_F(IncomesTabTest, EditAndDeleteWithoutARowAskForOne)
{
    add_income(QStringLiteral("2024-03-01"), QStringLiteral("Аренда ТС"), 100);
    open_incomes();
    // The test depends on the table having no current row after it is filled. With one selected,
    // the buttons would act on it and ask for nothing.
    ASSERT_EQ(table->currentRow(), -1);

    struct Case
    {
        const char *button;
        QString message;
    };
    for (const Case &test : {Case{"edit_income_button", QStringLiteral("Выберите доход для редактирования")},
                             Case{"delete_income_button", QStringLiteral("Выберите доход для удаления")}}) {
        SCOPED_TRACE(test.button);
        prompt->clear();
        // The second callback is empty because no dialog may appear; the record returned says
        // whether one did.
        const DialogRun run = drive_dialog([&] { click(*tab, test.button); }, [](IncomeDialog &) {});
        EXPECT_FALSE(run.opened);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
    }
    EXPECT_EQ(income_count(), 1);
}

TEST_F(IncomesTabTest, DeleteAsksWithTheShownAmountAndRemovesOnlyOnYes)
{
    add_income(QStringLiteral("2024-03-12"), QStringLiteral("Наработка ТС"), 500);
    const qint64 doomed = add_income(QStringLiteral("2024-03-05"), QStringLiteral("Аренда ТС"), 1234.5);
    open_incomes();
    ASSERT_EQ(overview_income(), QStringLiteral("1 734,50 ₽"));

    // Row 1 is the older income of 1234.5, because the newest stands on top. The question is
    // expected to name that amount in the format of the table.
    select_row(table, 1);
    // The answer is set before the click because the question is asked while the click is still
    // being handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_income_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text,
              QStringLiteral(
                  "Вы уверены, что хотите удалить доход на сумму 1 234,50 ₽?"));
    EXPECT_EQ(income_count(), 2);
    EXPECT_EQ(table->rowCount(), 2);

    select_row(table, 1);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_income_button");
    // Looked up by id: the count alone would also be right if the other income had been removed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes WHERE id = ?"), {doomed}).toLongLong(), 0);
    EXPECT_EQ(income_count(), 1);
    EXPECT_EQ(column_texts(1), QStringList{QStringLiteral("2024-03-12")});
    EXPECT_EQ(summary->text(),
              QStringLiteral("Всего: 500,00 ₽ | Наработка ТС: 500,00 ₽ (1 шт.) "));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Доход удален"));
    EXPECT_EQ(overview_income(), QStringLiteral("500,00 ₽"));
}

TEST_F(IncomesTabTest, VehicleFilterFollowsTheRegisterAndStandsOnAll)
{
    add_vehicle(QStringLiteral("В200ВВ77"));
    const qint64 first = add_vehicle(QStringLiteral("А100АА77"));
    add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 300, first);
    add_income(QStringLiteral("2024-03-11"), QStringLiteral("Аренда ТС"), 200);
    open_incomes();
    QComboBox *filter = tab->vehicle_filter();
    choose("income_vehicle_filter", QStringLiteral("А100АА77"));
    click(*tab, "apply_income_filters_button");
    ASSERT_EQ(column_texts(1), QStringList{QStringLiteral("2024-03-10")});

    // Removing a vehicle in its own tab re-fills the filter; the table stays as it was.
    window->tab_widget()->setCurrentWidget(window->vehicles_tab());
    window->tab_widget()->setCurrentWidget(tab);
    QTableWidget *vehicles = window->vehicles_tab()->vehicles_table();
    // The vehicle is found by its plate in column 1, so the test does not depend on how the other
    // tab sorts its rows.
    int row = -1;
    for (int index = 0; index < vehicles->rowCount(); ++index) {
        if (vehicles->item(index, 1)->text() == QStringLiteral("А100АА77")) {
            row = index;
        }
    }
    select_row(vehicles, row);
    prompt->answer_question(QMessageBox::Yes);
    click(*window->vehicles_tab(), "delete_vehicle_button");
    EXPECT_EQ(combo_texts(filter), (QStringList{all_text, QStringLiteral("В200ВВ77")}));
    EXPECT_EQ(filter->currentIndex(), 0);
    EXPECT_TRUE(filter->itemData(0).isNull());
    // The filter already stands on all, yet the table still holds the result of the last apply.
    // Had it been listed again, the rental of 11 March would have joined it.
    EXPECT_EQ(column_texts(1), QStringList{QStringLiteral("2024-03-10")});

    // Added past the window, so the filter learns of it only through the refresh call below. A
    // vehicle that stays in the register is selected first, to show that re-filling returns to
    // index 0 even when the old choice still exists.
    add_vehicle(QStringLiteral("Б150ББ77"));
    choose("income_vehicle_filter", QStringLiteral("В200ВВ77"));
    window->refresh_all_comboboxes();
    EXPECT_EQ(combo_texts(filter), (QStringList{all_text, QStringLiteral("Б150ББ77"), QStringLiteral("В200ВВ77")}));
    EXPECT_EQ(filter->currentIndex(), 0);

    // The new item's data is the vehicle the table filters on.
    choose("income_vehicle_filter", QStringLiteral("Б150ББ77"));
    click(*tab, "apply_income_filters_button");
    // The new vehicle has no incomes, so an empty table proves that its own id was used. A null in
    // the item's data would have listed both rows.
    EXPECT_EQ(table->rowCount(), 0);
    choose("income_vehicle_filter", all_text);
    click(*tab, "apply_income_filters_button");
    // Both incomes are back, including the one whose vehicle was removed.
    EXPECT_EQ(table->rowCount(), 2);
}

TEST_F(IncomesTabTest, StoreErrorsAreShownLoggedAndTheTabKeepsWhatItShowed)
{
    // Each case names the table to take away and the click that then needs it. Adding an income
    // fails on settings and not on incomes, because the dialog reads its list of kinds from there
    // before it opens.
    struct Case
    {
        const char *name;
        const char *broken_table;
        std::function<void()> act;
    };
    // The list may be built before open_incomes(): the lambdas reach the tab and the table through
    // the fixture object, and look at those members only when they are called.
    const QVector<Case> cases = {
        {"refresh", "incomes",
         [&] {
             click(*tab, "refresh_incomes_button");
         }},
        {"apply", "incomes",
         [&] {
             click(*tab, "apply_income_filters_button");
         }},
        {"delete", "incomes",
         [&] {
             select_row(table, 0);
             prompt->answer_question(QMessageBox::Yes);
             click(*tab, "delete_income_button");
         }},
        // The dialog cannot read the category list: it does not open.
        {"add", "settings",
         [&] {
             click(*tab, "add_income_button");
         }},
    };
    add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 300);
    open_incomes();
    const QString summary_before = summary->text();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Every round must begin with the same single row, which is why the end of the loop undoes
        // both the rename and the extra income.
        ASSERT_EQ(table->rowCount(), 1);
        prompt->clear();
        // A row that a successful refresh would show.
        const qint64 extra = add_income(QStringLiteral("2024-03-11"), QStringLiteral("Аренда ТС"), 50);
        // Renaming keeps the rows, so the table can be put back whole after the action. While it
        // is away, SQLite reports the old name as missing, and the expected error is built from
        // that name.
        const QString table_name = QLatin1String(test.broken_table);
        exec_sql(QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(table_name));

        LogCapture log;
        const DialogRun run = drive_dialog(test.act, [](IncomeDialog &) {});
        EXPECT_FALSE(run.opened);
        const QString error = QStringLiteral("no such table: ") + table_name;
        // Only the last message is checked, since the delete case shows its question first and the
        // warning after it.
        ASSERT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, error);
        EXPECT_TRUE(log.contains(error));
        // The database now holds two incomes, so one row and an unchanged summary mean that the
        // failed action did not touch what was on screen.
        EXPECT_EQ(table->rowCount(), 1);
        EXPECT_EQ(cell(0, 4), QStringLiteral("300,00 ₽"));
        EXPECT_EQ(summary->text(), summary_before);
        EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Доход удален"));

        // The order matters: the extra income can be deleted only once its table has its name
        // back.
        exec_sql(QStringLiteral("ALTER TABLE %1_away RENAME TO %1").arg(table_name));
        exec_sql(QStringLiteral("DELETE FROM incomes WHERE id = ?"), {extra});
    }
    EXPECT_EQ(income_count(), 1);
}

// The text a tool tip over the cell shows, as when the pointer rests there.
QString tool_tip_over(QTableWidget *table, int row, int column)
{
    // A tip still on show from before goes at once, not after Qt's delay.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // Qt's tool tip is a top-level label with this object name. If an old one stayed visible,
        // the final check would return the previous cell's text for a cell that has no tip.
        if (widget->objectName() == QLatin1String("qtooltip_label")) {
            widget->hide();
        }
    }
    // The item's rectangle is in viewport coordinates, so the event goes to the viewport, and only
    // the position on the screen needs mapping.
    const QPoint at = table->visualItemRect(table->item(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, table->viewport()->mapToGlobal(at));
    // sendEvent() returns after the event has been handled, so the tool tip can be read straight
    // away without running the event loop.
    QApplication::sendEvent(table->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

TEST_F(IncomesTabTest, LongDescriptionIsCutAtTheEdgeAndShownWholeAsAToolTip)
{
    // Twelve copies make the text far too long for the column. The last copy leaves a space at its
    // end, which trimmed() removes so that the tool tip can be compared exactly.
    const QString long_text = QStringLiteral("Перевозка щебня Москва — Тверь, три рейса. ").repeated(12).trimmed();
    const QString two_lines = QStringLiteral("Аренда тягача\nс водителем");
    add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 1500, QVariant(), long_text);
    add_income(QStringLiteral("2024-03-09"), QStringLiteral("Аренда ТС"), 250, QVariant(), two_lines);
    open_incomes();
    window->showNormal();
    // A fixed size makes the column widths repeatable, and the events are processed so that the
    // new size reaches the table before it is measured.
    window->resize(1600, 900);
    QApplication::processEvents();

    click(*tab, "refresh_incomes_button");
    QApplication::processEvents();
    EXPECT_TRUE(last_column_fills_table(table));
    // A maximum of zero means there is nothing to scroll to: the long description is cut inside
    // its column and does not widen the table.
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table->item(0, 4)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    EXPECT_EQ(tool_tip_over(table, 0, 5), long_text);
    EXPECT_EQ(tool_tip_over(table, 1, 5), two_lines);
    // A cell that shows all of its text has no tool tip.
    EXPECT_EQ(tool_tip_over(table, 0, 1), QString());

    // An add refills the table: the last column still ends at the edge.
    const DialogRun run = drive_dialog([&] { click(*tab, "add_income_button"); },
                                       [&](IncomeDialog &dialog) { click(dialog, "ok_button"); });
    ASSERT_TRUE(run.opened);
    QApplication::processEvents();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_TRUE(last_column_fills_table(table));
    // Tool tips belong to the whole application, so the last one is taken down before the next
    // test.
    QToolTip::hideText();
}

TEST_F(IncomesTabTest, DoubleClickOnARowOpensItsEditDialog)
{
    add_income(QStringLiteral("2024-03-10"), QStringLiteral("Наработка ТС"), 1500);
    const qint64 edited = add_income(QStringLiteral("2024-03-09"), QStringLiteral("Аренда ТС"), 250);
    open_incomes();
    // Confirms that row 1 is the rental before it is double-clicked; the dialog must then load its
    // 250 and not the first row's 1500.
    ASSERT_EQ(cell(1, 4), QStringLiteral("250,00 ₽"));

    QString title;
    const DialogRun run =
        drive_dialog([&] { double_click(table->viewport(), table->visualItemRect(table->item(1, 2)).center()); },
                     [&](IncomeDialog &dialog) {
                         title = dialog.windowTitle();
                         auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                         // Inside the callback an ASSERT leaves only the lambda. The dialog would
                         // then not be accepted, and the checks after the run would report it.
                         ASSERT_NE(amount, nullptr);
                         EXPECT_DOUBLE_EQ(amount->value(), 250.0);
                         amount->setValue(300.0);
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    EXPECT_EQ(title, QStringLiteral("Редактировать доход"));
    // Read by id, so the new amount must have landed on the double-clicked income and not merely
    // somewhere in the table.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT amount FROM incomes WHERE id = ?"), {edited}).toDouble(), 300.0);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Доход обновлен"));
}

} // namespace
