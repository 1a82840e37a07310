// The calendar notes and the company details of one workstation on a
// database another workstation writes to: on the test process's throw-away
// cluster. A save over the other's edit is refused and overwrites nothing.

#include "domain/clock.h"
#include "store/database_manager.h"
#include "store/store_error.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/shared_database_fixture.h"
#include "tests/support/widget_driver.h"
#include "tools/calendar_dialog.h"
#include "tools/company_info_dialog.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <memory>

namespace {

using namespace widget_driver;

class SharedDetailsTest : public SharedDatabaseFixture
{
protected:
    void SetUp() override
    {
        SharedDatabaseFixture::SetUp();
        prompt = std::make_unique<ScriptedPrompt>();
    }

    void TearDown() override
    {
        prompt.reset();
        SharedDatabaseFixture::TearDown();
    }

    QString today() const { return Clock::today().toString(Qt::ISODate); }

    // The notes of the day as the other workstation reads them.
    QStringList stored_notes() const
    {
        QStringList texts;
        for (const Record &note : elsewhere->get_calendar_notes(today())) {
            texts.append(note.value(QStringLiteral("note")).toString());
        }
        return texts;
    }

    static void choose_note(CalendarDialog &dialog, const QString &text)
    {
        const QList<QListWidgetItem *> found = dialog.notes_list()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        dialog.notes_list()->setCurrentItem(found.first());
        found.first()->setSelected(true);
    }

    std::unique_ptr<ScriptedPrompt> prompt;
};

TEST_F(SharedDetailsTest, ANoteEditedOrRemovedElsewhereIsNotOverwrittenAndTheListShowsItAsItIs)
{
    elsewhere->add_calendar_note(today(), QStringLiteral("Позвонить"));
    elsewhere->add_calendar_note(today(), QStringLiteral("Страховка"));
    // Closed, the dialog deletes itself; this one stays open.
    const std::unique_ptr<CalendarDialog> dialog = std::make_unique<CalendarDialog>(*here, nullptr);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const qint64 call = elsewhere->get_calendar_notes(today()).value(1).value(QStringLiteral("id")).toLongLong();

    elsewhere->update_calendar_note(call, QStringLiteral("Позвонить в 10:00"));
    ASSERT_NO_FATAL_FAILURE(choose_note(*dialog, QStringLiteral("Позвонить")));
    prompt->answer_input(QStringLiteral("Позвонить завтра"));
    click(*dialog, "edit_note_button");
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().text, StoreError::record_changed_text());
    EXPECT_TRUE(stored_notes().contains(QStringLiteral("Позвонить в 10:00")));
    EXPECT_FALSE(stored_notes().contains(QStringLiteral("Позвонить завтра")));
    // The list shows the other's text now; editing that one goes through.
    ASSERT_NO_FATAL_FAILURE(choose_note(*dialog, QStringLiteral("Позвонить в 10:00")));
    prompt->answer_input(QStringLiteral("Позвонить завтра"));
    click(*dialog, "edit_note_button");
    EXPECT_TRUE(stored_notes().contains(QStringLiteral("Позвонить завтра")));

    // Changed elsewhere, then deleted here: refused; removed elsewhere: said so.
    const qint64 insurance = elsewhere->get_calendar_notes(today()).value(0).value(QStringLiteral("id")).toLongLong();
    ASSERT_NO_FATAL_FAILURE(choose_note(*dialog, QStringLiteral("Страховка")));
    elsewhere->update_calendar_note(insurance, QStringLiteral("Страховка ОСАГО"));
    prompt->answer_question(QMessageBox::Yes);
    click(*dialog, "delete_note_button");
    EXPECT_EQ(prompt->last().text, StoreError::record_changed_text());
    EXPECT_TRUE(stored_notes().contains(QStringLiteral("Страховка ОСАГО")));

    ASSERT_NO_FATAL_FAILURE(choose_note(*dialog, QStringLiteral("Страховка ОСАГО")));
    elsewhere->delete_calendar_note(insurance);
    prompt->answer_question(QMessageBox::Yes);
    click(*dialog, "delete_note_button");
    EXPECT_EQ(prompt->last().text, QStringLiteral("Запись удалена другим пользователем"));
    EXPECT_TRUE(dialog->notes_list()->findItems(QStringLiteral("Страховка ОСАГО"), Qt::MatchExactly).isEmpty());
}

TEST_F(SharedDetailsTest, TheCompanyDetailsSavedByTwoKeepTheFirstAndTheSecondDialogStaysOpen)
{
    // Both open the dialog before anyone saved details: the first save is the other's.
    CompanyInfoDialog dialog(*here, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    elsewhere->save_company_info(
        {{QStringLiteral("short_name"), QStringLiteral("ООО «Первая»")}, {QStringLiteral("row_version"), 0}});

    auto *short_name = child<QLineEdit>(dialog, "short_name");
    retype(short_name, QStringLiteral("ООО «Вторая»"));
    prompt->answer_question(QMessageBox::No);
    click(dialog, "ok_button");
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().kind, QStringLiteral("question"));
    EXPECT_TRUE(prompt->last().text.startsWith(StoreError::record_changed_text())) << prompt->last().text.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(short_name->text(), QStringLiteral("ООО «Вторая»"));
    EXPECT_EQ(elsewhere->get_company_info().value(QStringLiteral("short_name")).toString(),
              QStringLiteral("ООО «Первая»"));

    // Read again: the other's details are in the fields, and a save over them goes through.
    prompt->answer_question(QMessageBox::Yes);
    click(dialog, "ok_button");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(short_name->text(), QStringLiteral("ООО «Первая»"));
    retype(short_name, QStringLiteral("ООО «Вторая»"));
    click(dialog, "ok_button");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(elsewhere->get_company_info().value(QStringLiteral("short_name")).toString(),
              QStringLiteral("ООО «Вторая»"));
}

} // namespace
