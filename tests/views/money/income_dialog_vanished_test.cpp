/*
 * Checks what happens when an income is deleted while its edit dialog is open: the user gets a
 * warning, the dialog closes, nothing is stored and the tab reloads. The income is seeded before
 * the window is built, so the tab lists it from the start.
 */
#include "app/main_window.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/widget_driver.h"
#include "tests/support/widget_reading.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"

#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace widget_driver;

class IncomeDialogVanishedTest : public MainWindowFixture
{
};

TEST_F(IncomeDialogVanishedTest, SavingAnIncomeDeletedMeanwhileSaysSoAndWritesNothing)
{
    // Seeded without a vehicle; only the amount is edited later.
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-05")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 1500.0}});
    const qint64 id = scalar(QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong();
    // A fatal assertion inside a helper ends only that helper, so this wrapper stops the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(build_window());
    IncomesTab *tab = window->incomes_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QTableWidget *table = tab->incomes_table();
    ASSERT_EQ(table->rowCount(), 1);
    ASSERT_NO_FATAL_FAILURE(widget_reading::select_row(table, 0));
    // Drops earlier prompts, so the count of one below covers only the save.
    prompt->clear();

    const DialogRun run = drive_dialog<IncomeDialog>([&] { click(*tab, "edit_income_button"); },
                                                     [&](IncomeDialog &dialog) {
                                                         child<QDoubleSpinBox>(dialog, "amount")->setValue(2000.0);
                                                         // A second copy of the program deletes it.
                                                         DatabaseManager().delete_income(id);
                                                         // Saves an id that no longer exists; the count of
                                                         // zero below shows it wasn't inserted again.
                                                         click(dialog, "ok_button");
                                                     });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись не найдена: она была удалена"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 0) << "nothing written back";
    EXPECT_EQ(table->rowCount(), 0) << "the tab has refreshed";
    EXPECT_NE(window->status_bar()->currentMessage(), QStringLiteral("Доход обновлен"));
}

} // namespace
