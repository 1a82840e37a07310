#include "app/base/guarded_call.h"
#include "tests/support/log_capture.h"
#include "tests/support/scripted_prompt.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <QWidget>

#include <sqlite3.h>

// A failed store call is logged with SQLite's text, shown once as "Ошибка" in
// Russian after its lead-in, and leaves the caller's state alone.
TEST(GuardedCallTest, AFailureIsLoggedShownInRussianAndReported)
{
    ScriptedPrompt prompt;
    LogCapture log;
    QWidget parent;
    int state = 1;
    const bool done = run_guarded(
        &parent, QStringLiteral("save_settings"),
        [&] {
            throw SQLite::Exception("database or disk is full", SQLITE_FULL);
            state = 2; // never reached: what the window shows stays
        },
        QStringLiteral("Не удалось сохранить настройки: "));

    EXPECT_FALSE(done);
    EXPECT_EQ(state, 1);
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.last().kind, QStringLiteral("warning"));
    EXPECT_EQ(prompt.last().title, QStringLiteral("Ошибка"));
    EXPECT_TRUE(prompt.last().text.startsWith(QStringLiteral("Не удалось сохранить настройки: ")));
    EXPECT_FALSE(prompt.last().text.contains(QStringLiteral("database or disk is full")));
    EXPECT_TRUE(log.contains(QStringLiteral("save_settings database or disk is full")));
}

TEST(GuardedCallTest, ASuccessShowsNothing)
{
    ScriptedPrompt prompt;
    int state = 1;
    EXPECT_TRUE(run_guarded(nullptr, QStringLiteral("read"), [&] { state = 2; }));
    EXPECT_EQ(state, 2);
    EXPECT_TRUE(prompt.shown().isEmpty());
}

// A caller with a progress box on screen takes the text and says it later.
TEST(GuardedCallTest, TheFailureTextAloneShowsNoBox)
{
    ScriptedPrompt prompt;
    const std::optional<QString> failure = guarded_failure(
        QStringLiteral("export_to_excel"), [] { throw SQLite::Exception("database is locked", SQLITE_BUSY); });
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->isEmpty());
    EXPECT_FALSE(failure->contains(QStringLiteral("locked")));
    EXPECT_TRUE(prompt.shown().isEmpty());
    EXPECT_FALSE(guarded_failure(QStringLiteral("read"), [] {}).has_value());
}
