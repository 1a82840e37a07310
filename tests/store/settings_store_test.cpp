/*
 * Checks that a batch of settings is written as one unit: the given keys are stored and stamped
 * with the database's current time, and a batch with a failing write leaves nothing behind. The
 * tests write through db->set_settings, then read values back through get_setting and counts and
 * stamps through raw SQL. The expected numbers lean on rows the store already holds, such as theme
 * = light.
 */
#include "tests/support/store_fixture.h"

#include <gtest/gtest.h>

#include <QVector>

#include <utility>

namespace {

class SettingsStoreTest : public StoreFixture
{
protected:
    // A key with no row reads as "<null>", so a mismatch shows it apart from a stored empty text.
    QString stored(const char *key) { return db->get_setting(QLatin1String(key)).value_or(QStringLiteral("<null>")); }
};

TEST_F(SettingsStoreTest, SetSettingsWritesEveryKeyWithAFreshUtcStamp)
{
    // Ages every stamp first, so a row still at this date afterwards is one the call left alone.
    exec_sql(QStringLiteral("UPDATE settings SET updated_at = '2000-01-01 00:00:00'"));

    db->set_settings({{QStringLiteral("theme"), QStringLiteral("dark")},
                      {QStringLiteral("salary_percentage"), QStringLiteral("20")},
                      {QStringLiteral("new_key"), QStringLiteral("значение")}});

    EXPECT_EQ(stored("theme"), QStringLiteral("dark"));
    EXPECT_EQ(stored("salary_percentage"), QStringLiteral("20"));
    EXPECT_EQ(stored("new_key"), QStringLiteral("значение"));
    EXPECT_EQ(stored("oil_change_interval"), QStringLiteral("38000"));
    // Eight rows were there and only new_key adds one: 8 + 1 = 9. Three of the nine are written,
    // which leaves six with the old stamp.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM settings")).toLongLong(), 9);
    // Only the written keys get a new stamp, and it is the database's UTC now.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE updated_at = '2000-01-01 00:00:00'")).toLongLong(),
        6);
    // julianday counts in days, so 86400 turns the difference into seconds, and max takes the
    // worst of the three rows. A local stamp three hours from UTC would be off by 10800.
    const double seconds_off =
        scalar(QStringLiteral("SELECT max(abs(julianday(updated_at) - julianday(CURRENT_TIMESTAMP))) * 86400 "
                              "FROM settings WHERE key IN ('theme', 'salary_percentage', 'new_key')"))
            .toDouble();
    EXPECT_LT(seconds_off, 5.0);
}

TEST_F(SettingsStoreTest, AFailureAfterSomeKeysStoresNoneOfThem)
{
    // The third write fails, as a full disk would fail it.
    exec_sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON settings WHEN NEW.key = 'income_categories' "
                            "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));

    // The trigger fires on inserts only, though the key already has a row, so this needs a store
    // that writes existing keys by an INSERT form too. RAISE(ABORT) undoes just its own statement;
    // earlier writes of the batch go only if the whole transaction is rolled back.
    expect_sqlite_error(
        [&] {
            db->set_settings({{QStringLiteral("theme"), QStringLiteral("dark")},
                              {QStringLiteral("salary_percentage"), QStringLiteral("20")},
                              {QStringLiteral("income_categories"), QStringLiteral("А,Б")}});
        },
        "database or disk is full");

    EXPECT_EQ(stored("theme"), QStringLiteral("light"));
    EXPECT_EQ(stored("salary_percentage"), QStringLiteral("15"));
    EXPECT_EQ(stored("income_categories"), QStringLiteral("Наработка ТС,Аренда ТС,Прочие доходы"));
}

} // namespace
