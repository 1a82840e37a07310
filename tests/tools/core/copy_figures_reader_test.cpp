/*
 * Fills a temporary SQLite file and checks which figures a background reader gets from it, first
 * with no limit passed and then with a limit of zero. Answers are asked for by the index of the
 * path in the list given to the constructor. They are looked at only after wait() has reported
 * success.
 */
#include "tools/core/copy_figures_reader.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// A copy's figures are read off the caller's thread, each within its time
// limit: a copy that takes longer (here a limit of nothing) gets none, the
// others theirs.
TEST(CopyFiguresReaderTest, EachCopyIsReadWithinItsTimeLimitOffTheCallersThread)
{
    QTemporaryDir folder;
    const QString many = QDir(folder.path()).filePath(QStringLiteral("many.db"));
    {
        SQLite::Database db(many.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE vehicles (id INTEGER PRIMARY KEY, is_active INTEGER)");
        db.exec("CREATE TABLE incomes (id INTEGER PRIMARY KEY)");
        // i runs from 1 to 100000 and i % 2 is 1 for the odd numbers, which gives the 50000 active
        // vehicles expected below.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                "INSERT INTO vehicles (is_active) SELECT i % 2 FROM n");
        db.exec("INSERT INTO incomes DEFAULT VALUES");
    }
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing.db"));

    const CopyFiguresReader unlimited({many, missing});
    ASSERT_TRUE(unlimited.wait(20000));
    ASSERT_TRUE(unlimited.figures(0).has_value());
    EXPECT_EQ(unlimited.figures(0)->active_vehicles, std::optional<qint64>(50000));
    EXPECT_EQ(unlimited.figures(0)->incomes, std::optional<qint64>(1));
    // Two levels of optional: the outer one is set once the path has been dealt with, the inner
    // one stays empty because a missing file yields no count.
    ASSERT_TRUE(unlimited.figures(1).has_value());
    EXPECT_FALSE(unlimited.figures(1)->active_vehicles.has_value());

    const CopyFiguresReader limited({many}, 0);
    ASSERT_TRUE(limited.wait(20000));
    EXPECT_TRUE(limited.finished());
    ASSERT_TRUE(limited.figures(0).has_value());
    EXPECT_FALSE(limited.figures(0)->active_vehicles.has_value());
}

} // namespace
