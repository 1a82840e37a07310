#include "app/main_window.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/store_fixture.h"
#include "tests/support/widget_driver.h"
#include "views/money/income_dialog.h"
#include "views/money/incomes_tab.h"

#include <QDoubleSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

using namespace widget_driver;

class IncomeDialogVanishedTest : public StoreFixture
{
protected:
    void TearDown() override
    {
        window.reset();
        prompt.reset();
        StoreFixture::TearDown();
    }

    std::unique_ptr<ScriptedPrompt> prompt = std::make_unique<ScriptedPrompt>();
    std::unique_ptr<MainWindow> window;
};

TEST_F(IncomeDialogVanishedTest, SavingAnIncomeDeletedMeanwhileSaysSoAndWritesNothing)
{
    db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-05")},
                    {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                    {QStringLiteral("amount"), 1500.0}});
    const qint64 id = scalar(QStringLiteral("SELECT MAX(id) FROM incomes")).toLongLong();
    window = std::make_unique<MainWindow>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    IncomesTab *tab = window->incomes_tab();
    window->tab_widget()->setCurrentWidget(tab);
    QTableWidget *table = tab->incomes_table();
    ASSERT_EQ(table->rowCount(), 1);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(0, 1)).center());
    prompt->clear();

    const DialogRun run = drive_dialog<IncomeDialog>([&] { click(*tab, "edit_income_button"); },
                                                     [&](IncomeDialog &dialog) {
                                                         child<QDoubleSpinBox>(dialog, "amount")->setValue(2000.0);
                                                         // A second copy of the program deletes it.
                                                         DatabaseManager().delete_income(id);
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
