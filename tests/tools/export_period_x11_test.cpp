/*
 * Drives the export-period dialog with real focus, typing and clicks on X11, checking that an
 * unreadable start date stops the export at OK. Typed text goes to whichever widget holds the
 * focus, so the keyboard is taken before anything is typed.
 */
#include "app/main_window.h"
#include "tests/support/widget_driver.h"
#include "tests/support/x11_window_fixture.h"
#include "tools/export_period_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>

#include <cstdio>

namespace {

using namespace widget_driver;

bool has_focus_in(const QWidget *widget)
{
    // Focus on a descendant counts as focus on the widget; with no focused widget the result is
    // false.
    const QWidget *focused = QApplication::focusWidget();
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

void type_here(const QString &text)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    type_text(focused, text);
}

using ExportPeriodTest = X11WindowFixture;

TEST_F(ExportPeriodTest, ADateTypedThatCannotBeReadIsRefusedAtOkNamingItsFieldAndNothingIsWritten)
{
    auto *entry = window->findChild<QAction *>(QStringLiteral("action_export_period"));
    ASSERT_NE(entry, nullptr);
    const DialogRun run = drive_dialog<ExportPeriodDialog>(
        [&] { entry->trigger(); },
        [this](ExportPeriodDialog &dialog) {
            ASSERT_NO_FATAL_FAILURE(take_keyboard(dialog));
            auto *start = child<QDateEdit>(dialog, "start_date");
            ASSERT_TRUE(has_focus_in(start));
            // February has no 31st day, so this has the shape of a date but names none.
            type_here(QStringLiteral("31.02.2024"));
            click(dialog, "ok_button");
            EXPECT_TRUE(dialog.isVisible());
            // The 27 characters end at the second opening quote, so the text quoted back is left
            // out of the comparison.
            EXPECT_EQ(prompt->last().text.left(27), QStringLiteral("Неверная дата в поле «С»: «"))
                << prompt->last().text.toStdString();
            EXPECT_TRUE(has_focus_in(start));
            click(dialog, "cancel_button");
        });
    ASSERT_TRUE(run.opened);
    EXPECT_FALSE(run.still_open);
    // Neither the file question nor a workbook: the export never started.
    for (const auto &shown : prompt->shown()) {
        EXPECT_NE(shown.kind, QStringLiteral("save"));
    }
}

} // namespace
