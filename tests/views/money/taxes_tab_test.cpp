/*
 * Drives the taxes page of a real main window through its widgets and checks the outcome in the
 * page's table, the database and the status bar. A test seeds rows if it needs them, then calls
 * open_taxes(), which builds the window and sets the tab and table pointers that the rest of the
 * test relies on. Dialog tests hand over two callbacks: one triggers the opening, the other fills
 * in the dialog while it is up. The DialogRun they get back tells whether a dialog came up and
 * whether it was still open after the second callback.
 */
#include "tests/views/money/money_tab_fixture.h"
#include "views/money/tax_dialog.h"
#include "views/money/taxes_tab.h"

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

// Fixes the template argument to TaxDialog, so that tests can pass plain lambdas. The qualified
// call is needed because this function hides the template of the same name.
DialogRun drive_dialog(const std::function<void()> &open, const std::function<void(TaxDialog &)> &act)
{
    return widget_driver::drive_dialog<TaxDialog>(open, act);
}

class TaxesTabTest : public MoneyTabFixture
{
protected:
    // Must run before tab or table is used, since both are null until then. The window's own
    // accessor has to return the very page that open_window() found by its name.
    void open_taxes()
    {
        open_window("taxes_tab");
        tab = window->taxes_tab();
        ASSERT_EQ(tab, page);
        table = child<QTableWidget>(*tab, "taxes_table");
        ASSERT_NE(table, nullptr);
    }

    // The id is read back as the largest in the table, which is the new row as long as ids grow
    // with each insert.
    qint64 add_tax(const QString &date, const QString &kind, double amount, const QString &description = QString())
    {
        db->add_tax({{QStringLiteral("date"), date},
                     {QStringLiteral("tax_type"), kind},
                     {QStringLiteral("amount"), amount},
                     {QStringLiteral("description"), description}});
        return scalar(QStringLiteral("SELECT MAX(id) FROM taxes")).toLongLong();
    }

    // Counts stored rows rather than table rows, so the date filter on the page has no influence
    // on the result.
    qlonglong tax_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toLongLong(); }

    TaxesTab *tab = nullptr;
    QTableWidget *table = nullptr;
};

TEST_F(TaxesTabTest, PageHasADateFilterABannerAndFiveColumns)
{
    open_taxes();
    // The position counts as well as the caption: index 6 is the seventh tab.
    EXPECT_EQ(window->tab_widget()->indexOf(tab), 6);
    EXPECT_EQ(window->tab_widget()->tabText(6), QStringLiteral("💼 Налоги"));
    auto *filters = child<QGroupBox>(*tab, "tax_filters_group");
    ASSERT_NE(filters, nullptr);
    EXPECT_EQ(filters->title(), QStringLiteral("Фильтры по дате"));
    // The default period covers one calendar month up to 2024-03-15. The clear button has to bring
    // back the same two dates.
    EXPECT_EQ(child<QDateEdit>(*tab, "tax_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "tax_end_date")->date(), QDate(2024, 3, 15));
    // The dates are the sole filters here: the page has no combo box for a vehicle or a kind.
    EXPECT_TRUE(tab->findChildren<QComboBox *>().isEmpty());
    auto *banner = child<QLabel>(*tab, "tax_banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->text(),
              QStringLiteral("💡 Налоги автоматически учитываются в расходах и влияют на рентабельность"));
    // Looks for fragments of the style sheet, so further style rules may be added without breaking
    // the test.
    EXPECT_TRUE(banner->styleSheet().contains(QStringLiteral("#FFF3CD")));
    EXPECT_TRUE(banner->styleSheet().contains(QStringLiteral("1px solid #FFECB5")));
    EXPECT_EQ(child<QPushButton>(*tab, "add_tax_button")->toolTip(), QStringLiteral("Горячая клавиша: Ctrl+T"));
    EXPECT_EQ(header_texts(table),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Дата уплаты"), QStringLiteral("Вид налога"),
                           QStringLiteral("Сумма"), QStringLiteral("Описание")}));
    // The id column stays in the table, hidden, and its text can still be read from the row's
    // cells.
    EXPECT_TRUE(table->isColumnHidden(0));
}

TEST_F(TaxesTabTest, TaxSavedWithCtrlTIsListedCountedAndConfirmedWithItsAmount)
{
    open_taxes();
    // Puts another page in front, so that Ctrl+T is shown to work away from the taxes page.
    window->tab_widget()->setCurrentIndex(0);
    // Qt matches shortcuts against the active window, so the window has to be active before the
    // key press.
    activate_window();

    const DialogRun run =
        drive_dialog([&] { QTest::keyClick(window->tab_widget()->currentWidget(), Qt::Key_T, Qt::ControlModifier); },
                     [&](TaxDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Добавить налог"));
                         EXPECT_EQ(dialog.size(), QSize(500, 300));
                         EXPECT_EQ(dialog.findChildren<QComboBox *>().size(), 1); // no vehicle
                         auto *kind = child<QComboBox>(dialog, "tax_type");
                         EXPECT_TRUE(kind->isEditable());
                         EXPECT_EQ(combo_texts(kind), db->get_tax_categories());
                         EXPECT_EQ(kind->currentText(), QStringLiteral("Транспортный налог"));
                         child<QDateEdit>(dialog, "date")->setDate(QDate(2024, 3, 1));
                         // Typed with a space at each end; the stored kind is expected without
                         // them.
                         retype(kind->lineEdit(), QStringLiteral(" Взнос за загрязнение "));
                         retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("15000"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // Saving must leave the user on the page where the shortcut was pressed.
    EXPECT_EQ(window->tab_widget()->currentIndex(), 0);

    const RecordList stored = rows(QStringLiteral("SELECT * FROM taxes"));
    ASSERT_EQ(stored.size(), 1);
    // The id comes from the store and is then compared with the hidden first cell, which ties the
    // table row to this record.
    const qint64 id = stored.first().value(QStringLiteral("id")).toLongLong();
    EXPECT_EQ(stored.first().value(QStringLiteral("tax_type")).toString(), QStringLiteral("Взнос за загрязнение"));
    // The description was left untouched. The comparison holds for an empty text and for NULL
    // alike, as both turn into an empty QString.
    EXPECT_EQ(stored.first().value(QStringLiteral("description")).toString(), QString());
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(row_cells(table, 0),
              (QStringList{QString::number(id), QStringLiteral("2024-03-01"), QStringLiteral("Взнос за загрязнение"),
                           QStringLiteral("15 000,00 ₽"), QString()}));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Налог добавлен"));
    // The save has to reach the overview page too; 2024-03-01 lies within its period, so the whole
    // amount counts.
    EXPECT_EQ(overview_figure("total_taxes"), QStringLiteral("15 000,00 ₽"));

    select_row(table, 0);
    // The answer is set before the click, because the question comes up while the click is being
    // handled.
    prompt->answer_question(QMessageBox::No);
    click(*tab, "delete_tax_button");
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text,
              QStringLiteral(
                  "Вы уверены, что хотите удалить налог на сумму 15 000,00 ₽?"));
    EXPECT_EQ(tax_count(), 1);

    // Selects the row again, so the second attempt does not depend on the selection outliving the
    // refused one.
    select_row(table, 0);
    prompt->answer_question(QMessageBox::Yes);
    click(*tab, "delete_tax_button");
    EXPECT_EQ(tax_count(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Налог удален"));
    EXPECT_EQ(overview_figure("total_taxes"), QStringLiteral("0,00 ₽"));
}

// The first case breaks both rules at once and expects the message about the kind, which proves
// the order of the checks. The blank kind shows that spaces alone count as no kind.
TEST_F(TaxesTabTest, TheKindIsCheckedBeforeTheAmount)
{
    open_taxes();
    struct Case
    {
        const char *name;
        QString kind;
        // When false, the amount stays as the dialog offers it.
        bool zero_amount;
        QString message;
    };
    const QVector<Case> cases = {
        {"no kind and zero amount", QString(), true, QStringLiteral("Введите вид налога")},
        {"blank kind", QStringLiteral("  "), false, QStringLiteral("Введите вид налога")},
        {"zero amount", QStringLiteral("НДС"), true, QStringLiteral("Введите сумму налога (больше 0)")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Drops the boxes of the previous case, so that the count of one below belongs to this
        // case.
        prompt->clear();
        const DialogRun run = drive_dialog([&] { click(*tab, "add_tax_button"); },
                                           [&](TaxDialog &dialog) {
                                               retype(child<QComboBox>(dialog, "tax_type")->lineEdit(), test.kind);
                                               if (test.zero_amount) {
                                                   auto *amount = child<QDoubleSpinBox>(dialog, "amount");
                                                   // A spin box clamps setValue() to its range, so the
                                                   // minimum has to be lowered to 0 before a zero can
                                                   // be entered.
                                                   amount->setMinimum(0.0);
                                                   amount->setValue(0.0);
                                               }
                                               click(dialog, "ok_button");
                                           });
        ASSERT_TRUE(run.opened);
        // A refused entry leaves the dialog open for correction.
        EXPECT_TRUE(run.still_open);
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text, test.message);
    }
    EXPECT_EQ(tax_count(), 0);
}

// The four rows lie on each bound and one day outside it. The rows of 15 March and 15 February
// stay, those of 16 March and 14 February drop out, and the newer one is listed first.
TEST_F(TaxesTabTest, DatesBoundTheListInclusivelyAndClearRestoresThem)
{
    add_tax(QStringLiteral("2024-03-15"), QStringLiteral("НДС"), 100); // the end date
    add_tax(QStringLiteral("2024-03-16"), QStringLiteral("НДС"), 200);
    add_tax(QStringLiteral("2024-02-15"), QStringLiteral("НДС"), 300); // the start date
    add_tax(QStringLiteral("2024-02-14"), QStringLiteral("НДС"), 400);
    open_taxes();
    EXPECT_EQ(column_texts(table, 1), (QStringList{QStringLiteral("2024-03-15"), QStringLiteral("2024-02-15")}));
    EXPECT_EQ(table->item(0, 3)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // Both bounds become 16 March, a period of a single day, which leaves just the row with amount
    // 200.
    child<QDateEdit>(*tab, "tax_end_date")->setDate(QDate(2024, 3, 16));
    child<QDateEdit>(*tab, "tax_start_date")->setDate(QDate(2024, 3, 16));
    EXPECT_EQ(table->rowCount(), 2); // not before "Применить"
    click(*tab, "apply_tax_filters_button");
    EXPECT_EQ(column_texts(table, 1), QStringList{QStringLiteral("2024-03-16")});

    // Clearing resets both dates and refills the table in one step, without a click on the apply
    // button.
    click(*tab, "clear_tax_filters_button");
    EXPECT_EQ(child<QDateEdit>(*tab, "tax_start_date")->date(), QDate(2024, 2, 15));
    EXPECT_EQ(child<QDateEdit>(*tab, "tax_end_date")->date(), QDate(2024, 3, 15));
    EXPECT_EQ(table->rowCount(), 2);
}

// The kind goes straight into the database, so the dialog must show and save a text that its own
// list need not contain.
TEST_F(TaxesTabTest, EditKeepsAKindNoLongerInTheList)
{
    const qint64 tax_id = add_tax(QStringLiteral("2024-03-05"), QStringLiteral("Сбор"), 900, QStringLiteral("за март"));
    open_taxes();

    // With no row selected the click brings up a message instead of a dialog, so the second
    // callback has nothing to do.
    const DialogRun unselected = drive_dialog([&] { click(*tab, "edit_tax_button"); }, [](TaxDialog &) {});
    EXPECT_FALSE(unselected.opened);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Выберите налог для редактирования"));
    // Cleared so that last() below can come from the delete button alone.
    prompt->clear();
    click(*tab, "delete_tax_button");
    EXPECT_EQ(prompt->last().text, QStringLiteral("Выберите налог для удаления"));

    select_row(table, 0);
    const DialogRun run =
        drive_dialog([&] { click(*tab, "edit_tax_button"); },
                     [&](TaxDialog &dialog) {
                         EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Редактировать налог"));
                         EXPECT_EQ(child<QDateEdit>(dialog, "date")->date(), QDate(2024, 3, 5));
                         EXPECT_EQ(child<QComboBox>(dialog, "tax_type")->currentText(), QStringLiteral("Сбор"));
                         EXPECT_EQ(child<QTextEdit>(dialog, "description")->toPlainText(), QStringLiteral("за март"));
                         // Changes the amount and nothing else, so the kind found in the store
                         // afterwards is the one the dialog carried through the save.
                         retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("950"));
                         click(dialog, "ok_button");
                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    const OptionalRecord stored = db->get_tax_by_id(tax_id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("tax_type")).toString(), QStringLiteral("Сбор"));
    EXPECT_DOUBLE_EQ(stored->value(QStringLiteral("amount")).toDouble(), 950.0);
    EXPECT_EQ(cell(table, 0, 3), QStringLiteral("950,00 ₽"));
    EXPECT_EQ(window->status_bar()->currentMessage(), QStringLiteral("Налог обновлен"));
}

} // namespace
