/*
 * Checks cost items and the costs booked on them, mostly by writing through the store and reading
 * back. An item is identified by its kind and name, a cost points at an item by id, and reads of a
 * cost bring the item's kind and name along. Helpers look up ids and counts with plain SQL, so
 * expectations do not rest on the store reads being checked. Stamps come from a pinned clock,
 * which one test moves to tell creation from update. Lists, totals and refused writes are compared
 * against small data sets with known dates and amounts.
 */
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace {

class InfrastructureStoreTest : public StoreFixture
{
protected:
    // Kind and name are both needed, because the same name may exist under several kinds. The
    // values are bound in the order of the question marks, kind first.
    qint64 item_id(const QString &type, const QString &name)
    {
        return scalar(QStringLiteral("SELECT id FROM infrastructure_categories WHERE category_type = ? AND name = ?"),
                      {type, name})
            .toLongLong();
    }

    int item_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_categories")).toInt(); }
    int cost_count() { return scalar(QStringLiteral("SELECT COUNT(*) FROM infrastructure_expenses")).toInt(); }

    // category_id is a QVariant rather than an integer so that a test can also pass null. The
    // default description is the empty text, not a null QString.
    void cost(const QString &date, const QVariant &category_id, double amount,
              const QString &description = QStringLiteral(""))
    {
        db->add_infrastructure_expense({{QStringLiteral("date"), date},
                                        {QStringLiteral("category_id"), category_id},
                                        {QStringLiteral("amount"), amount},
                                        {QStringLiteral("description"), description}});
    }

    // Gives the newest cost as long as ids grow with each insert, so take it right after cost().
    // On an empty table MAX yields NULL, not an id.
    qint64 last_cost_id() { return scalar(QStringLiteral("SELECT MAX(id) FROM infrastructure_expenses")).toLongLong(); }

    // Rows keep the order of the list, so comparing the result also checks sorting. A null value
    // and a missing key both come out as empty text.
    static QStringList column(const RecordList &list, const QString &name)
    {
        QStringList result;
        for (const Record &row : list) {
            result.append(row.value(name).toString());
        }
        return result;
    }
};

} // namespace

TEST_F(InfrastructureStoreTest, AddingACostItemIsIdempotentPerExactKindAndName)
{
    const int defaults = item_count();
    const qint64 coal = item_id(QStringLiteral("purchase"), QStringLiteral("Уголь"));
    ASSERT_GT(coal, 0);

    // Adding an item that exists returns its id instead of failing or making a second row.
    EXPECT_EQ(db->add_infrastructure_category(QStringLiteral("purchase"), QStringLiteral("Уголь")), OptionalId(coal));
    EXPECT_EQ(item_count(), defaults);

    struct Case
    {
        const char *name;
        QString type;
        QString item;
    };
    // Each entry differs from the coal item in one respect and must become a new row: names are
    // neither trimmed nor case-folded, and a kind outside the known codes is accepted.
    const std::vector<Case> new_items = {
        {"same name, other kind", QStringLiteral("building"), QStringLiteral("Уголь")},
        {"differs in case", QStringLiteral("purchase"), QStringLiteral("уголь")},
        {"differs by a space", QStringLiteral("purchase"), QStringLiteral("Уголь ")},
        {"unknown kind code", QStringLiteral("other"), QStringLiteral("Уголь")},
    };
    int expected_count = defaults;
    for (const Case &c : new_items) {
        const OptionalId id = db->add_infrastructure_category(c.type, c.item);
        ++expected_count;
        ASSERT_TRUE(id) << c.name;
        EXPECT_NE(*id, coal) << c.name;
        EXPECT_EQ(*id, item_id(c.type, c.item)) << c.name;
        EXPECT_EQ(item_count(), expected_count) << c.name;
        // The second time it is the same item again.
        EXPECT_EQ(db->add_infrastructure_category(c.type, c.item), id) << c.name;
        EXPECT_EQ(item_count(), expected_count) << c.name;
    }
    const Record added = rows(QStringLiteral("SELECT * FROM infrastructure_categories WHERE id = ?"),
                              {item_id(QStringLiteral("building"), QStringLiteral("Уголь"))})
                             .first();
    EXPECT_EQ(added.value(QStringLiteral("is_active")).toLongLong(), 1);
}

TEST_F(InfrastructureStoreTest, CostItemsOfAKindAreActiveOnesInBinaryNameOrder)
{
    // The names sit where code-point order and the Russian alphabet disagree: Z (U+005A) comes
    // first, Ё (U+0401) before А (U+0410), and ё (U+0451) after я (U+044F).
    db->add_infrastructure_category(QStringLiteral("salary"), QStringLiteral("ёлочник"));
    db->add_infrastructure_category(QStringLiteral("salary"), QStringLiteral("Ёмкостник"));
    db->add_infrastructure_category(QStringLiteral("salary"), QStringLiteral("Zavhoz"));
    db->add_infrastructure_category(QStringLiteral("salary"), QStringLiteral("архивариус"));
    // The item is switched off with plain SQL; it stays in the table and must drop out of the
    // list.
    exec_sql(QStringLiteral("UPDATE infrastructure_categories SET is_active = 0 WHERE name = 'Сторож'"));

    const RecordList items = db->get_infrastructure_categories_by_type(QStringLiteral("salary"));
    const QStringList names = column(items, QStringLiteral("name"));
    // 21 items of this kind come with the store, 4 were added above and 1 was switched off, which
    // leaves 24.
    EXPECT_EQ(names.size(), 21 + 4 - 1);
    EXPECT_FALSE(names.contains(QStringLiteral("Сторож")));
    EXPECT_FALSE(names.contains(QStringLiteral("Уголь")));
    EXPECT_EQ(names.first(), QStringLiteral("Zavhoz"));
    EXPECT_EQ(names.at(1), QStringLiteral("Ёмкостник"));
    EXPECT_EQ(names.last(), QStringLiteral("ёлочник"));
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end()); // UTF-16 order equals code-point order here
    EXPECT_EQ(names, sorted);
    for (const Record &item : items) {
        EXPECT_EQ(item.value(QStringLiteral("category_type")).toString(), QStringLiteral("salary"));
        EXPECT_TRUE(item.contains(QStringLiteral("created_at")));
    }

    // In the cost list Все stands for no kind filter, but here it is taken as an ordinary kind
    // code and matches nothing, as does a null text.
    EXPECT_TRUE(db->get_infrastructure_categories_by_type(QStringLiteral("Все")).isEmpty());
    EXPECT_TRUE(db->get_infrastructure_categories_by_type(QString()).isEmpty());
}

TEST_F(InfrastructureStoreTest, CostsCarryTheirItemAndLocalStamps)
{
    const qint64 guard = item_id(QStringLiteral("salary"), QStringLiteral("Сторож"));
    cost(QStringLiteral("2024-03-01"), guard, 25000.0, QStringLiteral("март"));

    const OptionalRecord row = db->get_infrastructure_expense_by_id(last_cost_id());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(row->value(QStringLiteral("category_id")).toLongLong(), guard);
    EXPECT_EQ(row->value(QStringLiteral("amount")), QVariant(25000.0));
    EXPECT_EQ(row->value(QStringLiteral("description")).toString(), QStringLiteral("март"));
    EXPECT_EQ(row->value(QStringLiteral("category_type")).toString(), QStringLiteral("salary"));
    EXPECT_EQ(row->value(QStringLiteral("category_name")).toString(), QStringLiteral("Сторож"));
    EXPECT_EQ(row->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(row->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));

    EXPECT_FALSE(db->get_infrastructure_expense_by_id(last_cost_id() + 1));
}

TEST_F(InfrastructureStoreTest, UpdateOverwritesGivenFieldsAndKeepsCreatedAt)
{
    const qint64 guard = item_id(QStringLiteral("salary"), QStringLiteral("Сторож"));
    const qint64 roof = item_id(QStringLiteral("building"), QStringLiteral("Ремонт кровли"));
    cost(QStringLiteral("2024-03-01"), guard, 100.0, QStringLiteral("аванс"));
    const qint64 id = last_cost_id();

    // A later time is pinned between insert and update, so the two stamps can be told apart below.
    Clock::pin(QDateTime(QDate(2024, 4, 2), QTime(9, 15, 0)));
    db->update_infrastructure_expense(id, {{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                                           {QStringLiteral("category_id"), roof},
                                           {QStringLiteral("amount"), 900.0},
                                           {QStringLiteral("description"), QStringLiteral("")}});

    const OptionalRecord row = db->get_infrastructure_expense_by_id(id);
    ASSERT_TRUE(row);
    // Changing category_id also changes the kind and name read with the cost, since they come from
    // the item.
    EXPECT_EQ(row->value(QStringLiteral("category_type")).toString(), QStringLiteral("building"));
    EXPECT_EQ(row->value(QStringLiteral("category_name")).toString(), QStringLiteral("Ремонт кровли"));
    EXPECT_EQ(row->value(QStringLiteral("amount")), QVariant(900.0));
    // Written as the empty text, read back as the empty text, not null.
    EXPECT_FALSE(row->value(QStringLiteral("description")).isNull());
    EXPECT_EQ(row->value(QStringLiteral("description")).userType(), QMetaType::QString);
    EXPECT_TRUE(row->value(QStringLiteral("description")).toString().isEmpty());
    EXPECT_EQ(row->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(row->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-04-02 09:15:00"));

    // An id with no row is not an error: update and delete just do nothing. The comparison
    // afterwards shows that the existing cost was left as it was.
    EXPECT_NO_THROW(db->update_infrastructure_expense(id + 10, {{QStringLiteral("amount"), 1.0}}));
    EXPECT_NO_THROW(db->delete_infrastructure_expense(id + 10));
    EXPECT_EQ(db->get_infrastructure_expense_by_id(id), row);

    db->delete_infrastructure_expense(id);
    EXPECT_FALSE(db->get_infrastructure_expense_by_id(id));
    EXPECT_EQ(cost_count(), 0);
}

TEST_F(InfrastructureStoreTest, KindFilterAndInclusiveDateRange)
{
    const qint64 coal = item_id(QStringLiteral("purchase"), QStringLiteral("Уголь"));
    const qint64 guard = item_id(QStringLiteral("salary"), QStringLiteral("Сторож"));
    const qint64 roof = item_id(QStringLiteral("building"), QStringLiteral("Ремонт кровли"));
    // The amounts 10, 20, 40 and 80 have a different sum for any choice of rows, so a wrong total
    // tells which costs were counted: 70 is the three in March, 150 is all four.
    cost(QStringLiteral("2024-03-01"), coal, 10.0);
    cost(QStringLiteral("2024-03-15"), guard, 20.0);
    cost(QStringLiteral("2024-03-31"), roof, 40.0);
    cost(QStringLiteral("2024-04-01"), guard, 80.0);

    struct Case
    {
        OptionalText start;
        OptionalText end;
        OptionalText kind;
        QStringList dates;
        double total; // get_infrastructure_total over the same dates, any kind
    };
    const OptionalText march_start = QStringLiteral("2024-03-01");
    const OptionalText march_end = QStringLiteral("2024-03-31");
    const QStringList march{QStringLiteral("2024-03-31"), QStringLiteral("2024-03-15"), QStringLiteral("2024-03-01")};
    // No value, a null text, the empty text and Все mean any kind, while Salary with a capital
    // matches nothing. The total takes no kind, so it stays at 70 when the list shrinks to one row
    // or none. Equal start and end pick a single day, and an empty bound leaves that side open.
    const std::vector<Case> cases = {
        {march_start, march_end, std::nullopt, march, 70.0},
        {march_start, march_end, QString(), march, 70.0},
        {march_start, march_end, QStringLiteral(""), march, 70.0},
        {march_start, march_end, QStringLiteral("Все"), march, 70.0},
        {march_start, march_end, QStringLiteral("salary"), {QStringLiteral("2024-03-15")}, 70.0},
        {march_start, march_end, QStringLiteral("Salary"), {}, 70.0},
        {std::nullopt,
         std::nullopt,
         QStringLiteral("salary"),
         {QStringLiteral("2024-04-01"), QStringLiteral("2024-03-15")},
         150.0},
        {QStringLiteral("2024-03-31"),
         QStringLiteral("2024-03-31"),
         std::nullopt,
         {QStringLiteral("2024-03-31")},
         40.0},
        {QStringLiteral("2024-04-02"), QString(), std::nullopt, {}, 0.0},
        {QStringLiteral(""), QStringLiteral("2024-03-01"), std::nullopt, {QStringLiteral("2024-03-01")}, 10.0},
    };
    for (const Case &c : cases) {
        const std::string label = c.start.value_or(QStringLiteral("<null>")).toStdString() + ".." +
                                  c.end.value_or(QStringLiteral("<null>")).toStdString() + " kind " +
                                  c.kind.value_or(QStringLiteral("<null>")).toStdString();
        const RecordList listed = db->get_infrastructure_expenses(c.start, c.end, c.kind);
        EXPECT_EQ(column(listed, QStringLiteral("date")), c.dates) << label;
        EXPECT_EQ(QVariant(db->get_infrastructure_total(c.start, c.end)), QVariant(c.total)) << label;
    }
}

TEST_F(InfrastructureStoreTest, DefaultLimitKeepsTheLatestThousandAndZeroMeansAll)
{
    const qint64 coal = item_id(QStringLiteral("purchase"), QStringLiteral("Уголь"));
    // 1200 costs on 1200 different days, amount = day number.
    exec_sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) "
                            "INSERT INTO infrastructure_expenses (date, category_id, amount) "
                            "SELECT date('2020-01-01', '+' || i || ' days'), ?, i FROM n"),
             {coal});
    // The inserted dates run from 2020-01-02 (i = 1) to 2023-04-15 (i = 1200), so these bounds
    // take in the whole set and any cut comes from the limit.
    const OptionalText start = QStringLiteral("2020-01-01");
    const OptionalText end = QStringLiteral("2024-12-31");

    struct Case
    {
        const char *name;
        RecordList rows;
        int expected;
    };
    // Without a limit argument the list stops at 1000 rows; 0 and negative numbers remove the
    // limit. The income list treats 0 the other way, as no rows at all.
    const std::vector<Case> cases = {
        {"default limit", db->get_infrastructure_expenses(start, end), 1000},
        {"limit 0", db->get_infrastructure_expenses(start, end, std::nullopt, 0), 1200},
        {"negative limit", db->get_infrastructure_expenses(start, end, std::nullopt, -1), 1200},
        {"limit 100", db->get_infrastructure_expenses(std::nullopt, std::nullopt, std::nullopt, 100), 100},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.rows.size(), c.expected) << c.name;
        for (int k = 0; k < c.rows.size(); ++k) {
            // Row k must hold amount 1200 - k, so a limited list holds the latest costs: with 1000
            // rows the last one, k = 999, is 201.
            EXPECT_EQ(c.rows[k].value(QStringLiteral("amount")).toDouble(), 1200.0 - k) << c.name << " row " << k;
        }
    }
    // The total is not cut by the list's default limit: the numbers from 1 to 1200 add up to
    // 720600.
    EXPECT_DOUBLE_EQ(db->get_infrastructure_total(start, end), 1200.0 * 1201.0 / 2.0);
}

TEST_F(InfrastructureStoreTest, RefusedCostsCarrySQLiteMessageAndWriteNothing)
{
    const qint64 coal = item_id(QStringLiteral("purchase"), QStringLiteral("Уголь"));
    cost(QStringLiteral("2024-03-01"), coal, 10.0);
    const qint64 id = last_cost_id();
    const OptionalRecord before = db->get_infrastructure_expense_by_id(id);
    // One above the highest id belongs to no item, which makes the foreign key fail.
    const qint64 missing_item =
        scalar(QStringLiteral("SELECT MAX(id) + 1 FROM infrastructure_categories")).toLongLong();

    struct Case
    {
        const char *name;
        // The write is kept as a callable and runs later, inside expect_sqlite_error. The lambdas
        // capture by reference, so they must run while this test's variables exist.
        std::function<void()> write;
        const char *message;
    };
    // A null item and a missing category_id key end in the same NOT NULL message, because a column
    // left out of the insert falls back on NULL here.
    const std::vector<Case> cases = {
        {"null cost item", [&] { cost(QStringLiteral("2024-03-02"), QVariant(), 5.0); },
         "NOT NULL constraint failed: infrastructure_expenses.category_id"},
        {"no cost item given",
         [&] {
             db->add_infrastructure_expense(
                 {{QStringLiteral("date"), QStringLiteral("2024-03-02")}, {QStringLiteral("amount"), 5.0}});
         },
         "NOT NULL constraint failed: infrastructure_expenses.category_id"},
        {"missing cost item", [&] { cost(QStringLiteral("2024-03-02"), missing_item, 5.0); },
         "FOREIGN KEY constraint failed"},
        {"update to a missing cost item",
         [&] {
             db->update_infrastructure_expense(id, {{QStringLiteral("category_id"), missing_item}});
         },
         "FOREIGN KEY constraint failed"},
        {"update to a null cost item",
         [&] {
             db->update_infrastructure_expense(id, {{QStringLiteral("category_id"), QVariant()}});
         },
         "NOT NULL constraint failed: infrastructure_expenses.category_id"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_sqlite_error(c.write, c.message);
    }
    // category_type and category_name can be read from a cost but belong to its item. Naming one
    // in a write is refused with std::invalid_argument, not with an SQLite error, so a record read
    // back cannot be passed to a write as it is.
    EXPECT_THROW(db->add_infrastructure_expense({{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                                                 {QStringLiteral("category_id"), coal},
                                                 {QStringLiteral("amount"), 5.0},
                                                 {QStringLiteral("category_type"), QStringLiteral("purchase")}}),
                 std::invalid_argument);
    EXPECT_THROW(db->update_infrastructure_expense(id, {{QStringLiteral("category_name"), QStringLiteral("x")}}),
                 std::invalid_argument);

    EXPECT_EQ(cost_count(), 1);
    EXPECT_EQ(db->get_infrastructure_expense_by_id(id), before);
}

TEST_F(InfrastructureStoreTest, TotalWithoutBoundsSumsEveryCost)
{
    // SUM over no rows is NULL in SQL; the store has to return 0.0 instead.
    EXPECT_EQ(QVariant(db->get_infrastructure_total()), QVariant(0.0));
    cost(QStringLiteral("2019-01-01"), item_id(QStringLiteral("purchase"), QStringLiteral("Уголь")), 0.1);
    cost(QStringLiteral("2030-12-31"), item_id(QStringLiteral("building"), QStringLiteral("Газ")), 0.2);
    // 0.1 and 0.2 have no exact binary form, so the sum is compared with EXPECT_DOUBLE_EQ, which
    // allows the last bits to differ.
    EXPECT_DOUBLE_EQ(db->get_infrastructure_total(), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(db->get_infrastructure_total(QString(), QStringLiteral("")), 0.1 + 0.2);
}

TEST_F(InfrastructureStoreTest, DisplayNamesOfKindCodes)
{
    // Three codes have a display name. Other text comes back unchanged, and the match is
    // case-sensitive, so Building is returned as it is.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("purchase"), QStringLiteral("Покупки на содержание ремонт")},
        {QStringLiteral("salary"), QStringLiteral("Зарплата сотрудников")},
        {QStringLiteral("building"), QStringLiteral("Содержание зданий и территории")},
        {QStringLiteral("other"), QStringLiteral("other")},
        {QStringLiteral("Building"), QStringLiteral("Building")},
        {QString(), QString()},
    };
    for (const auto &[code, display] : cases) {
        EXPECT_EQ(db->get_category_type_display_name(code), display) << code.toStdString();
    }
}
