// The income dialog of one workstation on a database another workstation
// writes to: on the test process's throw-away cluster.

#include "store/database_manager.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/shared_database_fixture.h"
#include "tests/support/widget_driver.h"
#include "views/money/income_dialog.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

using namespace widget_driver;

// Two connections work on one database: the dialog under test uses `here`, while `elsewhere` plays
// the other workstation. Each test starts with one stored income of 1500.
class IncomeDialogSharedTest : public SharedDatabaseFixture
{
protected:
    void SetUp() override
    {
        SharedDatabaseFixture::SetUp();
        prompt = std::make_unique<ScriptedPrompt>();
        here->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-05")},
                          {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                          {QStringLiteral("amount"), 1500.0}});
        // The id is read back from the list, which works because this income is the only one
        // there.
        id = here->get_incomes().value(0).value(QStringLiteral("id")).toLongLong();
    }

    void TearDown() override
    {
        // The prompt goes first, in reverse order of SetUp, so it is gone before the base fixture
        // takes the database down.
        prompt.reset();
        SharedDatabaseFixture::TearDown();
    }

    // Dereferences the lookup result, so it may be called only while the income still exists.
    double stored_amount() { return here->get_income_by_id(id)->value(QStringLiteral("amount")).toDouble(); }

    std::unique_ptr<ScriptedPrompt> prompt;
    qint64 id = 0;
};

TEST_F(IncomeDialogSharedTest, ASaveOverAnotherEditIsRefusedKeepsTheTypingAndReloadsOnRequest)
{
    // The dialog is built before the other workstation writes, so it holds the 1500 version. It is
    // shown without exec(), which lets the test go on while it is open.
    IncomeDialog dialog(*here, nullptr, id);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto *note = dialog.findChild<QLabel *>(QStringLiteral("changed_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Изменено: "))) << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(QStringLiteral(", ") + address.user)) << note->text().toStdString();
    // Below the buttons, inside the dialog, which grew by the line.
    EXPECT_GT(note->geometry().top(), child<QWidget>(dialog, "ok_button")->mapTo(&dialog, QPoint(0, 0)).y());
    EXPECT_LE(note->geometry().bottom(), dialog.height());
    EXPECT_GT(dialog.height(), 300);

    auto *amount = child<QDoubleSpinBox>(dialog, "amount");
    retype(amount, QStringLiteral("2000"));
    // Three different amounts tell the outcomes apart: 1500 was loaded, 2000 is typed but unsaved,
    // and 1700 is now stored.
    elsewhere->update_income(id, {{QStringLiteral("amount"), 1700.0}});

    // "No": the dialog stays as the user left it, nothing is written.
    prompt->answer_question(QMessageBox::No);
    click(dialog, "ok_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("question"));
    EXPECT_TRUE(prompt->last().text.startsWith(QStringLiteral("Запись изменена другим пользователем")))
        << prompt->last().text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(amount->value(), 2000.0);
    EXPECT_DOUBLE_EQ(stored_amount(), 1700.0);

    // "Yes": the other's edit is read in; saving it again goes through.
    prompt->answer_question(QMessageBox::Yes);
    // Answering No didn't refresh the dialog's version, so the same save runs into the same
    // conflict and asks again. This time the typed 2000 gives way to 1700.
    click(dialog, "ok_button");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_DOUBLE_EQ(amount->value(), 1700.0);
    retype(amount, QStringLiteral("2100"));
    // After the reload the dialog holds the current version, so 2100 is written without a further
    // question.
    click(dialog, "ok_button");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(stored_amount(), 2100.0);
}

TEST_F(IncomeDialogSharedTest, ASaveOfAnIncomeRemovedByAnotherWorkstationSaysWhoRemovedIt)
{
    IncomeDialog dialog(*here, nullptr, id);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    retype(child<QDoubleSpinBox>(dialog, "amount"), QStringLiteral("2000"));
    // Deleted after the dialog has loaded it, so only the save can find out.
    elsewhere->delete_income(id);

    click(dialog, "ok_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись удалена другим пользователем"));
    // The dialog closes with a result of its own instead of Accepted, and the save must not bring
    // the deleted row back.
    EXPECT_EQ(dialog.result(), BaseDialog::Vanished);
    EXPECT_FALSE(here->get_income_by_id(id).has_value());
}

} // namespace
