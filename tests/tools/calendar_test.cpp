/*
 * Tests a calendar window opened from the main window, working it with shortcuts, mouse clicks and
 * keys as a user would. Notes are put into the database with SQL before the window opens, and the
 * outcome is read from three places: the list on screen, the stored rows and the prompts recorded
 * by a scripted prompt, which also supplies the answers to input and question boxes. open_calendar
 * must come before the helpers that click or read the window, since it fills the pointers they
 * share. An answer has to be set before the click that raises its prompt.
 */
#include "tests/support/widget_driver.h"
#include "tests/tools/tool_window_fixture.h"
#include "tools/calendar_dialog.h"
#include "views/overview/overview_tab.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

using namespace widget_driver;

class CalendarTest : public ToolWindowTest
{
protected:
    // Opens the calendar with Ctrl+L (today is 2024-03-15).
    void open_calendar()
    {
        open_window();
        press_shortcut(Qt::Key_L);
        const QList<CalendarDialog *> open = shown<CalendarDialog>();
        ASSERT_EQ(open.size(), 1);
        dialog = open.first();
        calendar = dialog->calendar();
        list = dialog->notes_list();
        // This is the name Qt itself gives the table inside QCalendarWidget. The application does
        // not set it, so the check below catches a Qt that names it otherwise.
        grid = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(grid, nullptr);
        // Forgets the prompts recorded so far, so that the counts in the tests start with the open
        // calendar.
        prompt->clear();
    }

    // A mouse click on the day's cell of the month shown.
    void click_date(const QDate &date)
    {
        // Only the month is compared, so the caller must have turned the page to the right year as
        // well; otherwise the last check of this method fails.
        ASSERT_EQ(calendar->monthShown(), date.month());
        QModelIndex found;
        const QAbstractItemModel *model = grid->model();
        // Row 0 holds the names of the weekdays. Column 0 is a real day because the week numbers
        // are switched off; otherwise a week number could be taken for a day.
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                if (model->data(index).toInt() != date.day()) {
                    continue;
                }
                // Early days may come again from the next month at the end of
                // the grid, late ones from the previous month at its start.
                if (!found.isValid() || date.day() > 14) {
                    found = index;
                }
            }
        }
        ASSERT_TRUE(found.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(found).center());
        ASSERT_EQ(calendar->selectedDate(), date);
    }

    QStringList list_texts() const
    {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) {
            texts.append(list->item(row)->text());
        }
        return texts;
    }

    void select_list_row(int row)
    {
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
        ASSERT_TRUE(list->item(row)->isSelected());
    }

    // Both colour and weight are required, because a day with notes is bold too. dateTextFormat
    // returns only what was set for that very date, so dates outside the page shown can be asked,
    // and Qt's own red weekends do not count.
    bool marked(const QDate &date) const
    {
        const QTextCharFormat format = calendar->dateTextFormat(date);
        return format.foreground().color() == QColor(QStringLiteral("#FF0000")) && format.fontWeight() == QFont::Bold;
    }

    // Writes to the table without the dialog knowing, so it has to run before the calendar opens.
    // The caller gives created_at to control the newest-first order of the list.
    void add_note(const QString &date, const QString &note, const QString &created_at)
    {
        exec_sql(QStringLiteral("INSERT INTO calendar_notes (date, note, created_at) VALUES (?, ?, ?)"),
                 {date, note, created_at});
    }

    QStringList stored_notes(const QString &date)
    {
        QStringList notes;
        // Ordered by id, thus in the order of insertion, and not newest first like the list on
        // screen.
        for (const Record &row :
             rows(QStringLiteral("SELECT note FROM calendar_notes WHERE date = ? ORDER BY id"), {date})) {
            notes.append(row.value(QStringLiteral("note")).toString());
        }
        return notes;
    }

    // Set by open_calendar. The window owns itself and its parts as far as the tests go: once it
    // is closed, none of these four pointers may be used.
    CalendarDialog *dialog = nullptr;
    QCalendarWidget *calendar = nullptr;
    QListWidget *list = nullptr;
    QTableView *grid = nullptr;
};

TEST_F(CalendarTest, OpensOnTodayAndOnlyOnce)
{
    add_note(QStringLiteral("2024-03-15"), QStringLiteral("Сдать отчёт"), QStringLiteral("2024-03-01 10:00:00"));
    open_calendar();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Календарь"));
    EXPECT_EQ(dialog->size(), QSize(800, 600));
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(calendar->verticalHeaderFormat(), QCalendarWidget::NoVerticalHeader);
    EXPECT_TRUE(calendar->isGridVisible());
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("Сдать отчёт")});

    // Ctrl+L, the menu item and the quick-access button bring the same window back,
    // restoring it when minimised.
    click_date(QDate(2024, 3, 20));
    dialog->showMinimized();
    press_shortcut(Qt::Key_L);
    EXPECT_FALSE(dialog->isMinimized());
    click(*window->overview_tab(), "quick_open_calendar");
    QAction *item = nullptr;
    for (QAction *action : window->findChild<QMenu *>(QStringLiteral("service_menu"))->actions()) {
        if (action->text() == QStringLiteral("Календарь")) {
            item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    item->trigger();
    ASSERT_EQ(shown<CalendarDialog>(), QList<CalendarDialog *>{dialog});
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 20));

    // Closed, the next one starts again on today.
    dialog->close();
    QApplication::processEvents();
    press_shortcut(Qt::Key_L);
    const QList<CalendarDialog *> reopened = shown<CalendarDialog>();
    ASSERT_EQ(reopened.size(), 1);
    EXPECT_EQ(reopened.first()->calendar()->selectedDate(), QDate(2024, 3, 15));
    EXPECT_EQ(window->findChildren<CalendarDialog *>().size(), 1);
}

TEST_F(CalendarTest, MarksTheHolidaysOfTheShownYearAcrossThePageTurn)
{
    open_calendar();
    calendar->setCurrentPage(2024, 12);
    EXPECT_TRUE(marked(QDate(2024, 11, 4)));
    // January is marked although December is shown: the marks cover the whole year of the page,
    // not only the visible weeks.
    EXPECT_TRUE(marked(QDate(2024, 1, 7)));
    // The January days at the end of the December grid belong to the next year.
    EXPECT_FALSE(marked(QDate(2025, 1, 1)));
    EXPECT_FALSE(marked(QDate(2024, 12, 31)));

    auto *next_month = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
    ASSERT_NE(next_month, nullptr);
    // Pressing the button goes from December 2024 to January 2025, the one step where the year
    // changes and the marks must be redone.
    QTest::mouseClick(next_month, Qt::LeftButton);
    ASSERT_EQ(calendar->yearShown(), 2025);
    ASSERT_EQ(calendar->monthShown(), 1);

    int marked_days = 0;
    // Walks through all 365 days and stops when addDays reaches 1 January 2026. The exact count
    // catches surplus marks: eight are 1 to 8 January, two more are named below, and the remaining
    // four are only counted.
    for (QDate day(2025, 1, 1); day.year() == 2025; day = day.addDays(1)) {
        marked_days += marked(day) ? 1 : 0;
    }
    EXPECT_EQ(marked_days, 14);
    for (int day = 1; day <= 8; ++day) {
        EXPECT_TRUE(marked(QDate(2025, 1, day))) << day;
    }
    EXPECT_TRUE(marked(QDate(2025, 2, 23)));
    EXPECT_TRUE(marked(QDate(2025, 6, 12)));
    EXPECT_FALSE(marked(QDate(2025, 1, 9)));
    // Marked on the 2024 page above, this day must have lost its mark with the change of year.
    EXPECT_FALSE(marked(QDate(2024, 11, 4)));
}

TEST_F(CalendarTest, AHolidayListsItsNameFirstThenTheNotesNewestFirst)
{
    add_note(QStringLiteral("2024-03-08"), QStringLiteral("Цветы"), QStringLiteral("2024-03-01 09:00:00"));
    // Added second and with the later created_at, so it has to be listed above the first note.
    add_note(QStringLiteral("2024-03-08"), QStringLiteral("Поздравить коллег"), QStringLiteral("2024-03-02 09:00:00"));
    open_calendar();

    click_date(QDate(2024, 3, 8));
    EXPECT_EQ(list_texts(), (QStringList{QStringLiteral("🎉 Международный женский день"),
                                         QStringLiteral("Поздравить коллег"), QStringLiteral("Цветы")}));
    EXPECT_EQ(list->item(0)->foreground().color(), QColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString(), QStringLiteral("holiday"));

    calendar->setCurrentPage(2025, 1);
    click_date(QDate(2025, 1, 7));
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("🎉 Рождество Христово")});
}

TEST_F(CalendarTest, TheHolidayRowAndAnEmptyChoiceAreRefused)
{
    add_note(QStringLiteral("2024-03-08"), QStringLiteral("Цветы"), QStringLiteral("2024-03-01 09:00:00"));
    open_calendar();
    click_date(QDate(2024, 3, 8));

    // Choosing a date selects no row in the list, so both buttons are pressed with nothing chosen
    // and give the first two warnings.
    click(*dialog, "edit_note_button");
    click(*dialog, "delete_note_button");
    select_list_row(0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    click(*dialog, "delete_note_button");

    const QList<ScriptedPrompt::Shown> expected = {
        {QStringLiteral("warning"), QStringLiteral("Ошибка"), QStringLiteral("Выберите заметку для редактирования")},
        {QStringLiteral("warning"), QStringLiteral("Ошибка"), QStringLiteral("Выберите заметку для удаления")},
        {QStringLiteral("information"), QStringLiteral("Информация"),
         QStringLiteral("Это праздник, его нельзя редактировать")},
        {QStringLiteral("information"), QStringLiteral("Информация"),
         QStringLiteral("Это праздник, его нельзя удалить")},
    };
    ASSERT_EQ(prompt->shown().size(), expected.size());
    for (int index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(prompt->shown().at(index).kind, expected.at(index).kind) << index;
        EXPECT_EQ(prompt->shown().at(index).title, expected.at(index).title) << index;
        EXPECT_EQ(prompt->shown().at(index).text, expected.at(index).text) << index;
    }
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-08")), QStringList{QStringLiteral("Цветы")});
}

TEST_F(CalendarTest, ANoteGoesToTheDateChosenWithTheKeyboard)
{
    add_note(QStringLiteral("2024-03-16"), QStringLiteral("Техосмотр"), QStringLiteral("2024-03-01 09:00:00"));
    open_calendar();

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(calendar->selectedDate(), QDate(2024, 3, 16));
    // The list has followed the selection.
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("Техосмотр")});

    prompt->answer_input(QStringLiteral("  Заправка  "));
    click(*dialog, "add_note_button");
    EXPECT_EQ(prompt->last().title, QStringLiteral("Новая заметка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Введите текст заметки:"));
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-16")),
              (QStringList{QStringLiteral("Техосмотр"), QStringLiteral("Заправка")}));
    // The note must go to the selected day and not to today, on which the calendar opened.
    EXPECT_TRUE(stored_notes(QStringLiteral("2024-03-15")).isEmpty());
    EXPECT_EQ(list_texts().size(), 2);
    EXPECT_TRUE(list_texts().contains(QStringLiteral("Заправка")));

    // A month back with the keyboard: the list shows 16 February, and so does the next note.
    QTest::keyClick(grid, Qt::Key_PageUp);
    ASSERT_EQ(calendar->selectedDate(), QDate(2024, 2, 16));
    EXPECT_TRUE(list_texts().isEmpty());
    prompt->answer_input(QStringLiteral("Страховка"));
    click(*dialog, "add_note_button");
    EXPECT_EQ(stored_notes(QStringLiteral("2024-02-16")), QStringList{QStringLiteral("Страховка")});
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("Страховка")});
}

TEST_F(CalendarTest, BlankTextsChangeNothingAndTextsAreTrimmed)
{
    add_note(QStringLiteral("2024-03-15"), QStringLiteral("Старая"), QStringLiteral("2024-03-01 09:00:00"));
    open_calendar();

    prompt->answer_input(QStringLiteral("   "));
    click(*dialog, "add_note_button");
    // nullopt is an answer without any text, as opposed to the blank text before it; neither may
    // store a note.
    prompt->answer_input(std::nullopt);
    click(*dialog, "add_note_button");
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-15")), QStringList{QStringLiteral("Старая")});

    select_list_row(0);
    prompt->answer_input(QStringLiteral("  "));
    click(*dialog, "edit_note_button");
    EXPECT_EQ(prompt->last().title, QStringLiteral("Редактирование заметки"));
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-15")), QStringList{QStringLiteral("Старая")});

    select_list_row(0);
    prompt->answer_input(QStringLiteral(" Новая "));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-15")), QStringList{QStringLiteral("Новая")});
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("Новая")});

    // Deleting asks first; No keeps the note.
    select_list_row(0);
    // No answer is set for this question, and the note has to survive: without a scripted Yes
    // nothing is deleted.
    click(*dialog, "delete_note_button");
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning_question"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("Вы уверены, что хотите удалить эту заметку?"));
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-15")).size(), 1);
    select_list_row(0);
    prompt->answer_question(QMessageBox::Yes);
    click(*dialog, "delete_note_button");
    EXPECT_TRUE(stored_notes(QStringLiteral("2024-03-15")).isEmpty());
    EXPECT_TRUE(list_texts().isEmpty());
}

TEST_F(CalendarTest, StoreFailuresAreShownAndTheListNeverShowsAnotherDay)
{
    add_note(QStringLiteral("2024-03-15"), QStringLiteral("Сдать отчёт"), QStringLiteral("2024-03-01 10:00:00"));
    open_calendar();
    // The trigger makes SQLite refuse inserts with this message while reads still work, so the
    // list keeps showing the old note. It has to come after add_note, which inserts into the same
    // table.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON calendar_notes "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    prompt->answer_input(QStringLiteral("Заправка"));
    click(*dialog, "add_note_button");
    EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("database or disk is full"));
    EXPECT_EQ(stored_notes(QStringLiteral("2024-03-15")), QStringList{QStringLiteral("Сдать отчёт")});
    EXPECT_EQ(list_texts(), QStringList{QStringLiteral("Сдать отчёт")});

    // Now reading fails too. The date still changes to 20 March, so a list left as it was would
    // show the note of the 15th under the wrong day.
    exec_sql(QStringLiteral("DROP TABLE calendar_notes"));
    prompt->clear();
    click_date(QDate(2024, 3, 20));
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: calendar_notes"));
    EXPECT_TRUE(list_texts().isEmpty());
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CalendarTest, AFailedReadOpensNothing)
{
    // open_calendar cannot be used here, as it requires a calendar window to appear.
    open_window();
    exec_sql(QStringLiteral("DROP TABLE calendar_notes"));
    press_shortcut(Qt::Key_L);
    EXPECT_TRUE(shown<CalendarDialog>().isEmpty());
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: calendar_notes"));
}

TEST_F(CalendarTest, DaysWithNotesAreMarkedAndFollowAddsAndDeletes)
{
    add_note(QStringLiteral("2024-03-04"), QStringLiteral("ТО"), QStringLiteral("2024-03-01 10:00:00"));
    // A holiday with a note keeps its red and is marked as well.
    add_note(QStringLiteral("2024-03-08"), QStringLiteral("Цветы"), QStringLiteral("2024-03-01 10:00:00"));
    open_calendar();

    // Underline and tooltip tell a day with notes from a plain holiday, which is bold as well. The
    // colour is left out, so this check and marked can both hold for 8 March.
    const auto has_notes = [this](const QDate &date) {
        const QTextCharFormat format = calendar->dateTextFormat(date);
        return format.fontWeight() == QFont::Bold && format.fontUnderline() &&
               format.toolTip() == QStringLiteral("Есть заметки");
    };
    EXPECT_TRUE(has_notes(QDate(2024, 3, 4)));
    EXPECT_TRUE(has_notes(QDate(2024, 3, 8)));
    EXPECT_TRUE(marked(QDate(2024, 3, 8)));
    EXPECT_FALSE(has_notes(QDate(2024, 3, 5)));
    EXPECT_FALSE(has_notes(QDate(2024, 3, 15)));

    // Today gets its first note: marked at once.
    prompt->answer_input(QStringLiteral("Позвонить"));
    click(*dialog, "add_note_button");
    EXPECT_TRUE(has_notes(QDate(2024, 3, 15)));

    // Its only note deleted: the mark goes.
    list->setCurrentRow(0);
    prompt->answer_question(QMessageBox::Yes);
    click(*dialog, "delete_note_button");
    ASSERT_EQ(list->count(), 0);
    EXPECT_FALSE(has_notes(QDate(2024, 3, 15)));
    // Removing one mark must not wipe those of other days.
    EXPECT_TRUE(has_notes(QDate(2024, 3, 4)));
}

} // namespace
