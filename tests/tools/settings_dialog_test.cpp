/*
 * Drives the settings dialog through real widgets and then checks the rows in the settings table,
 * the window's palette and the status bar text. A test prepares rows with SQL, builds the window,
 * opens the dialog and hands over a callback that edits and clicks while the dialog is up. The
 * checks after it read the database directly, so they don't depend on the dialog's own loading.
 * Odd stored values, a full save, a cancel and failed reads and writes are covered; a save must
 * store the whole set or none of it.
 */
#include "tests/support/widget_driver.h"
#include "tests/tools/tool_window_fixture.h"
#include "tools/settings_dialog.h"
#include "views/overview/overview_tab.h"

#include <SQLiteCpp/Database.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>

namespace {

using namespace widget_driver;

// Tells the dark theme from the standard one when a test looks at the window's palette.
const QColor dark_window(53, 53, 53);

class SettingsDialogTest : public ToolWindowTest
{
protected:
    QString stored(const char *key)
    {
        return scalar(QStringLiteral("SELECT value FROM settings WHERE key = ?"), {QLatin1String(key)}).toString();
    }

    // Every key with its value and stamp, to show that nothing was written.
    QString settings_snapshot()
    {
        // The inner query sorts by key before group_concat joins the rows as key=value@stamp, so
        // two snapshots of an unchanged table are equal strings.
        return scalar(QStringLiteral("SELECT group_concat(key || '=' || value || '@' || updated_at, ';') "
                                     "FROM (SELECT * FROM settings ORDER BY key)"))
            .toString();
    }

    // Finds the menu entry by its visible text, triggers it and lets `act` work on the open
    // dialog. Pass `expect_open` as false where no dialog may appear.
    void open_settings_from_menu(const std::function<void(SettingsDialog &)> &act, bool expect_open = true)
    {
        QAction *item = nullptr;
        for (QAction *action : window->findChild<QMenu *>(QStringLiteral("file_menu"))->actions()) {
            if (action->text() == QStringLiteral("Настройки")) {
                item = action;
            }
        }
        ASSERT_NE(item, nullptr);
        const DialogRun run = drive_dialog<SettingsDialog>([&] { item->trigger(); }, act);
        EXPECT_EQ(run.opened, expect_open);
    }

    QString status() const { return window->statusBar()->currentMessage(); }
};

// Stored numbers outside the allowed range show as the nearest limit: 60 becomes 50 percent and
// 500 becomes 1000 km. The unknown theme 'blue' shows as the light one. OK is clicked with nothing
// edited, so the rows afterwards prove that a save writes what the fields show, not what was read.
TEST_F(SettingsDialogTest, ShowsTheStoredValuesClampedAndStoresThemAsShown)
{
    exec_sql(QStringLiteral("UPDATE settings SET value = '60' WHERE key = 'salary_percentage'"));
    exec_sql(QStringLiteral("UPDATE settings SET value = '500' WHERE key = 'oil_change_interval'"));
    exec_sql(QStringLiteral("UPDATE settings SET value = 'blue' WHERE key = 'theme'"));
    exec_sql(QStringLiteral("UPDATE settings SET value = '1' WHERE key = 'show_important_events_once'"));
    // This row must come back: the dialog shows a default for it, and the save has to create it
    // again.
    exec_sql(QStringLiteral("DELETE FROM settings WHERE key = 'tax_categories'"));
    open_window();

    open_settings_from_menu([&](SettingsDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Настройки программы"));
        EXPECT_EQ(dialog.size(), QSize(500, 450));
        EXPECT_TRUE(dialog.isModal());
        auto *theme = child<QComboBox>(dialog, "theme");
        auto *percentage = child<QSpinBox>(dialog, "salary_percentage");
        auto *interval = child<QSpinBox>(dialog, "oil_change_interval");
        // Leaves the callback before a missing widget is dereferenced.
        ASSERT_TRUE(theme && percentage && interval);
        EXPECT_EQ(theme->currentText(), QStringLiteral("Светлая"));
        EXPECT_EQ(percentage->text(), QStringLiteral("50 %"));
        EXPECT_EQ(interval->text(), QStringLiteral("1000 км"));
        EXPECT_EQ(child<QLineEdit>(dialog, "income_categories")->text(),
                  QStringLiteral("Наработка ТС,Аренда ТС,Прочие доходы"));
        // A missing row shows the default of a new database.
        EXPECT_EQ(
            child<QLineEdit>(dialog, "tax_categories")->text(),
            QStringLiteral("Транспортный налог,Налог на прибыль,НДС,Налог на имущество,Земельный налог,Прочие налоги"));
        EXPECT_TRUE(child<QCheckBox>(dialog, "enable_notifications")->isChecked());
        EXPECT_TRUE(child<QCheckBox>(dialog, "show_important_events_once")->isChecked());
        click(dialog, "ok_button");
    });

    EXPECT_EQ(stored("salary_percentage"), QStringLiteral("50"));
    EXPECT_EQ(stored("oil_change_interval"), QStringLiteral("1000"));
    EXPECT_EQ(stored("theme"), QStringLiteral("light"));
    EXPECT_EQ(
        stored("tax_categories"),
        QStringLiteral("Транспортный налог,Налог на прибыль,НДС,Налог на имущество,Земельный налог,Прочие налоги"));
    EXPECT_EQ(stored("enable_notifications"), QStringLiteral("1"));
    EXPECT_EQ(stored("show_important_events_once"), QStringLiteral("1"));
    EXPECT_EQ(status(), QStringLiteral("Настройки сохранены"));
}

// Text without a number falls back to 15. For ' 40000.4 ' the spaces are ignored and the fraction
// goes, leaving 40000.
TEST_F(SettingsDialogTest, ANumberThatIsNoWholeNumberShowsSensibly)
{
    exec_sql(QStringLiteral("UPDATE settings SET value = 'много' WHERE key = 'salary_percentage'"));
    exec_sql(QStringLiteral("UPDATE settings SET value = ' 40000.4 ' WHERE key = 'oil_change_interval'"));
    open_window();
    open_settings_from_menu([&](SettingsDialog &dialog) {
        EXPECT_EQ(child<QSpinBox>(dialog, "salary_percentage")->value(), 15);
        EXPECT_EQ(child<QSpinBox>(dialog, "oil_change_interval")->value(), 40000);
    });
}

TEST_F(SettingsDialogTest, OkRewritesAllEightTrimmedAndAppliesTheThemeAtOnce)
{
    // An old stamp makes a rewrite visible even where the value stays the same.
    exec_sql(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00'"));
    open_window();
    // Without this starting point the dark check after the save would prove nothing.
    ASSERT_NE(window->palette().color(QPalette::Window), dark_window);

    // Uses the button on the overview tab instead of the menu, and keeps the run result to check
    // that OK closed the dialog.
    const DialogRun run = drive_dialog<SettingsDialog>(
        [&] { click(*window->overview_tab(), "quick_open_settings"); },
        [&](SettingsDialog &dialog) {
            auto *theme = child<QComboBox>(dialog, "theme");
            ASSERT_NE(theme, nullptr);
            theme->setCurrentIndex(theme->findText(QStringLiteral("Темная")));
            retype(child<QSpinBox>(dialog, "salary_percentage"), QStringLiteral("20"));
            retype(child<QLineEdit>(dialog, "income_categories"), QStringLiteral("  Рейсы , Аренда  "));
            child<QLineEdit>(dialog, "expense_categories")->clear();
            child<QCheckBox>(dialog, "enable_notifications")->setChecked(false);
            click(dialog, "ok_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);

    EXPECT_EQ(stored("theme"), QStringLiteral("dark"));
    EXPECT_EQ(stored("salary_percentage"), QStringLiteral("20"));
    EXPECT_EQ(stored("oil_change_interval"), QStringLiteral("38000"));
    // The field is trimmed as a whole; the names keep their own spaces.
    EXPECT_EQ(stored("income_categories"), QStringLiteral("Рейсы , Аренда"));
    // Qt compares a null and an empty string as equal, so a cleared field stored as '' passes.
    EXPECT_EQ(stored("expense_categories"), QString());
    EXPECT_EQ(stored("enable_notifications"), QStringLiteral("0"));
    EXPECT_EQ(stored("show_important_events_once"), QStringLiteral("0"));
    // No row keeps the old stamp, so untouched fields such as oil_change_interval were written
    // along with the edited ones.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE updated_at = '2000-01-01 00:00:00'")).toLongLong(),
        0);
    EXPECT_EQ(window->palette().color(QPalette::Window), dark_window);
    EXPECT_EQ(window->palette().color(QPalette::Base), QColor(25, 25, 25));
    EXPECT_EQ(status(), QStringLiteral("Настройки сохранены"));

    // And back to the standard palette.
    open_settings_from_menu([&](SettingsDialog &dialog) {
        auto *theme = child<QComboBox>(dialog, "theme");
        ASSERT_EQ(theme->currentText(), QStringLiteral("Темная"));
        theme->setCurrentIndex(0);
        click(dialog, "ok_button");
    });
    EXPECT_EQ(stored("theme"), QStringLiteral("light"));
    EXPECT_EQ(window->palette().color(QPalette::Window),
              QApplication::style()->standardPalette().color(QPalette::Window));
}

TEST_F(SettingsDialogTest, CancelStoresNothingAndLeavesTheTheme)
{
    open_window();
    // Changed behind the dialog's back: Cancel must not apply it.
    exec_sql(QStringLiteral("UPDATE settings SET value = 'dark' WHERE key = 'theme'"));
    // Taken after the direct UPDATE, so the comparison covers just what happens from opening the
    // dialog on.
    const QString before = settings_snapshot();
    open_settings_from_menu([&](SettingsDialog &dialog) {
        retype(child<QSpinBox>(dialog, "salary_percentage"), QStringLiteral("30"));
        click(dialog, "cancel_button");
    });
    EXPECT_EQ(settings_snapshot(), before);
    // The table now says dark, so a Cancel that read the theme again and applied it would show up
    // here.
    EXPECT_NE(window->palette().color(QPalette::Window), dark_window);
    EXPECT_EQ(status(), QStringLiteral("Готово к работе"));
}

// The save must give up with one warning, leave the table as it was and keep the user's edits on
// screen for another try.
TEST_F(SettingsDialogTest, ALockedFileStoresNoneOfTheSettingsAndKeepsTheDialogOpen)
{
    open_window();
    const QString before = settings_snapshot();
    open_settings_from_menu([&](SettingsDialog &dialog) {
        auto *theme = child<QComboBox>(dialog, "theme");
        theme->setCurrentIndex(1);
        retype(child<QSpinBox>(dialog, "salary_percentage"), QStringLiteral("25"));
        {
            // Another writer holds the file for longer than the store waits.
            SQLite::Database other(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
            // BEGIN IMMEDIATE takes the write lock at once without changing anything. The lock
            // lasts until `other` is destroyed at the end of the block, so the click has to happen
            // inside it.
            other.exec("BEGIN IMMEDIATE");
            click(dialog, "ok_button");
        }
        ASSERT_EQ(prompt->shown().size(), 1);
        EXPECT_EQ(prompt->last().kind, QStringLiteral("warning"));
        EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
        EXPECT_EQ(prompt->last().text,
                  QStringLiteral("Не удалось сохранить настройки: база данных занята другой программой"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(theme->currentIndex(), 1);
        EXPECT_EQ(child<QSpinBox>(dialog, "salary_percentage")->value(), 25);
    });
    EXPECT_EQ(settings_snapshot(), before);
    EXPECT_NE(window->palette().color(QPalette::Window), dark_window);
    EXPECT_EQ(status(), QStringLiteral("Готово к работе"));
}

TEST_F(SettingsDialogTest, AFailedWritePartWayStoresNothing)
{
    open_window();
    // Refuses one key of the set. RAISE(ABORT) undoes the failing statement alone and leaves an
    // open transaction standing, so rows written before it disappear only if the save rolls back
    // as a whole.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'tax_categories' "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    const QString before = settings_snapshot();
    open_settings_from_menu([&](SettingsDialog &dialog) {
        child<QComboBox>(dialog, "theme")->setCurrentIndex(1);
        click(dialog, "ok_button");
        // This error is passed on word for word after the prefix, unlike the lock, which gets a
        // sentence of its own.
        EXPECT_EQ(prompt->last().text, QStringLiteral("Не удалось сохранить настройки: database or disk is full"));
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(settings_snapshot(), before);
    EXPECT_NE(window->palette().color(QPalette::Window), dark_window);
}

TEST_F(SettingsDialogTest, AFailedReadOpensNothing)
{
    open_window();
    // Dropped after the window is built, so that the read that fails is the one made for the
    // dialog.
    exec_sql(QStringLiteral("DROP TABLE settings"));
    open_settings_from_menu([](SettingsDialog &) {}, false);
    ASSERT_EQ(prompt->shown().size(), 1);
    EXPECT_EQ(prompt->last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(prompt->last().text, QStringLiteral("no such table: settings"));
    EXPECT_EQ(status(), QStringLiteral("Готово к работе"));
}

} // namespace
