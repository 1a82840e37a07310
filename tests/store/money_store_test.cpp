/*
 * Exercises how the store keeps incomes, expenses and taxes: adding, reading by id, filtered
 * lists, sums, category lists, updates, deletes and refused writes. The helpers write through the
 * `db` calls under test, while vehicles, bulk rows and settings removal go in by raw SQL; results
 * come back through `db` or, where the store's own reads should not be relied on, through `scalar`
 * and `rows`. Expected counts and sums are exact, so a test body depends on finding the three
 * ledgers empty. The stamps depend on a clock standing at 2024-03-15 12:00:00 until a test pins
 * another time.
 */
#include "store/schema.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

class MoneyStoreTest : public StoreFixture
{
protected:
    // Inserts the vehicle by raw SQL and finds its id again by plate, so plates within one test
    // have to differ. Passing 0 for `is_active` makes a vehicle that is out of the register but
    // still has its row, which incomes and expenses may go on referring to.
    qint64 add_vehicle(const QString &plate, int is_active = 1)
    {
        exec_sql(QStringLiteral("INSERT INTO vehicles (license_plate, brand, model, is_active) VALUES (?, 'КАМАЗ', "
                                "'5490', ?)"),
                 {plate, is_active});
        return scalar(QStringLiteral("SELECT id FROM vehicles WHERE license_plate = ?"), {plate}).toLongLong();
    }

    // Adds one income with an empty description. The tests that need a missing or null field build
    // their own map, because this helper fills in each of the four fields.
    void income(const QString &date, const QString &type, double amount, const OptionalId &vehicle_id = std::nullopt)
    {
        Record values{{QStringLiteral("date"), date},
                      {QStringLiteral("income_type"), type},
                      {QStringLiteral("amount"), amount},
                      {QStringLiteral("description"), QStringLiteral("")}};
        // Without a vehicle the key is left out of the map altogether, not sent as null. That way
        // the tests also cover an insert that does not name the column, which must read back as
        // null.
        if (vehicle_id) {
            values.insert(QStringLiteral("vehicle_id"), *vehicle_id);
        }
        db->add_income(values);
    }

    // Works like `income`, except that the kind of record goes under `category` where incomes use
    // `income_type`. The two names are not interchangeable: the store refuses a map with the other
    // ledger's column.
    void expense(const QString &date, const QString &category, double amount,
                 const OptionalId &vehicle_id = std::nullopt)
    {
        Record values{{QStringLiteral("date"), date},
                      {QStringLiteral("category"), category},
                      {QStringLiteral("amount"), amount},
                      {QStringLiteral("description"), QStringLiteral("")}};
        if (vehicle_id) {
            values.insert(QStringLiteral("vehicle_id"), *vehicle_id);
        }
        db->add_expense(values);
    }

    // Taxes take no vehicle, so there is no optional key here; the kind goes under `tax_type`.
    void tax(const QString &date, const QString &type, double amount)
    {
        db->add_tax({{QStringLiteral("date"), date},
                     {QStringLiteral("tax_type"), type},
                     {QStringLiteral("amount"), amount},
                     {QStringLiteral("description"), QStringLiteral("")}});
    }

    // Takes the highest id as the newest row, so call it after the insert in question and before
    // any delete of that row. The table name is joined into the SQL because SQLite can bind values
    // but not identifiers; pass literal table names.
    qint64 last_id(const QString &table) { return scalar(QStringLiteral("SELECT MAX(id) FROM ") + table).toLongLong(); }

    // Keeps the rows in the order they were read, so comparing the result with a list checks the
    // sort as well as which rows matched.
    static QStringList dates(const RecordList &list)
    {
        QStringList result;
        for (const Record &row : list) {
            result.append(row.value(QStringLiteral("date")).toString());
        }
        return result;
    }

    // Same as `dates` for a column of choice. A null or absent value turns into an empty string
    // here, so use it on columns where that difference does not matter.
    static QStringList texts(const RecordList &list, const QString &column)
    {
        QStringList result;
        for (const Record &row : list) {
            result.append(row.value(column).toString());
        }
        return result;
    }
};

// One of the three ledgers, seen through its add and date-bounded list read.
struct Ledger
{
    // Shown in failure messages, since the same expectations run for each ledger in turn.
    const char *name;
    // Inserts one row on the given date; the kind and the amount are fixed because the date is
    // what varies.
    std::function<void(const QString &date)> add;
    // Reads rows between the two optional bounds, start first, with the other filters off and a
    // limit well above the rows inserted.
    std::function<RecordList(const OptionalText &, const OptionalText &)> list;
};

} // namespace

// Two incomes, one with and one without a vehicle, show how given, empty and omitted fields come
// back; a tax and an expense then confirm that the stamps work alike in those ledgers.
TEST_F(MoneyStoreTest, AddWritesGivenFieldsWithOneLocalStamp)
{
    const qint64 truck = add_vehicle(QStringLiteral("А123ВС77"));
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 1500.5, truck);
    income(QStringLiteral("2024-03-02"), QStringLiteral("Аренда ТС"), 300.0);

    // The vehicle income was inserted first, so it sits one below the highest id. This relies on
    // ids being handed out consecutively; an income added between or after the two would shift it.
    const OptionalRecord with_vehicle = db->get_income_by_id(last_id(QStringLiteral("incomes")) - 1);
    ASSERT_TRUE(with_vehicle);
    EXPECT_EQ(with_vehicle->value(QStringLiteral("vehicle_id")).toLongLong(), truck);
    EXPECT_DOUBLE_EQ(with_vehicle->value(QStringLiteral("amount")).toDouble(), 1500.5);
    // Written as the empty text, read back as the empty text, not null.
    EXPECT_FALSE(with_vehicle->value(QStringLiteral("description")).isNull());
    EXPECT_EQ(with_vehicle->value(QStringLiteral("description")).userType(), QMetaType::QString);
    EXPECT_TRUE(with_vehicle->value(QStringLiteral("description")).toString().isEmpty());
    // Incomes keep their kind in `income_type`. `value` gives a null variant for an absent key
    // too, so this holds whether the column is missing from the record or null.
    EXPECT_TRUE(with_vehicle->value(QStringLiteral("category")).isNull());
    // Both stamps must equal the pinned time to the second, in the form `yyyy-MM-dd hh:mm:ss`. On
    // insert they are identical; an update later moves just `updated_at`.
    EXPECT_EQ(with_vehicle->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(with_vehicle->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));

    const OptionalRecord without_vehicle = db->get_income_by_id(last_id(QStringLiteral("incomes")));
    ASSERT_TRUE(without_vehicle);
    // Checked apart from the null test below, because `value` would also report null for a key
    // that is not there. Readers may count on the key being present even without a vehicle.
    EXPECT_TRUE(without_vehicle->contains(QStringLiteral("vehicle_id")));
    EXPECT_TRUE(without_vehicle->value(QStringLiteral("vehicle_id")).isNull());

    tax(QStringLiteral("2024-03-05"), QStringLiteral("НДС"), 10.0);
    expense(QStringLiteral("2024-03-05"), QStringLiteral("Автошины"), 20.0);
    for (const OptionalRecord &row : {db->get_tax_by_id(last_id(QStringLiteral("taxes"))),
                                      db->get_expense_by_id(last_id(QStringLiteral("expenses")))}) {
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
        EXPECT_EQ(row->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    }
}

// The ledgers are empty here, so even id 1 has no row. A missing or negative id gives an empty
// optional and no exception, which callers have to test before dereferencing.
TEST_F(MoneyStoreTest, ByIdReadOfMissingRowIsNull)
{
    EXPECT_FALSE(db->get_income_by_id(1));
    EXPECT_FALSE(db->get_expense_by_id(1));
    EXPECT_FALSE(db->get_tax_by_id(-5));
}

// Runs one table of date ranges against the three ledgers, so a change to how bounds work in one
// of them shows up as a difference from the others.
TEST_F(MoneyStoreTest, DateBoundsAreInclusiveAndOptionalInEveryLedger)
{
    const std::vector<Ledger> ledgers = {
        {"incomes", [this](const QString &d) { income(d, QStringLiteral("Наработка ТС"), 1.0); },
         [this](const OptionalText &a, const OptionalText &b) {
             // The limit is given explicitly because the default differs between ledgers; with
             // four rows, 100 never cuts the result and the dates alone decide it.
             return db->get_incomes(a, b, std::nullopt, std::nullopt, 100);
         }},
        {"expenses", [this](const QString &d) { expense(d, QStringLiteral("Запчасти"), 1.0); },
         [this](const OptionalText &a, const OptionalText &b) {
             return db->get_expenses(a, b, std::nullopt, std::nullopt, 100);
         }},
        {"taxes", [this](const QString &d) { tax(d, QStringLiteral("НДС"), 1.0); },
         [this](const OptionalText &a, const OptionalText &b) {
             return db->get_taxes(a, b, 100);
         }},
    };
    // One pair of bounds and the dates it should return, newest first.
    struct Range
    {
        OptionalText start;
        OptionalText end;
        QStringList expected;
    };
    // The rows lie on 9, 10, 20 and 21 March. The range 10 to 20 returns both end days, 10 to 10
    // returns that one day, and 11 to 19 falls in the gap and returns nothing. `std::nullopt`, a
    // null `QString` and an empty text each stand for an open bound, so a cleared date field must
    // not be compared as a date.
    const std::vector<Range> ranges = {
        {QStringLiteral("2024-03-10"),
         QStringLiteral("2024-03-20"),
         {QStringLiteral("2024-03-20"), QStringLiteral("2024-03-10")}},
        {QStringLiteral("2024-03-10"), QStringLiteral("2024-03-10"), {QStringLiteral("2024-03-10")}},
        {QStringLiteral("2024-03-11"), QStringLiteral("2024-03-19"), {}},
        {std::nullopt, QStringLiteral("2024-03-10"), {QStringLiteral("2024-03-10"), QStringLiteral("2024-03-09")}},
        {QStringLiteral("2024-03-20"), QString(), {QStringLiteral("2024-03-21"), QStringLiteral("2024-03-20")}},
        {QStringLiteral(""),
         std::nullopt,
         {QStringLiteral("2024-03-21"), QStringLiteral("2024-03-20"), QStringLiteral("2024-03-10"),
          QStringLiteral("2024-03-09")}},
    };
    for (const Ledger &ledger : ledgers) {
        // Inserted out of date order on purpose of the sort check: 10, 21, 9, 20 has to come back
        // as 21, 20, 10, 9, which insertion order could not produce in either direction.
        for (const QString &d : {QStringLiteral("2024-03-10"), QStringLiteral("2024-03-21"),
                                 QStringLiteral("2024-03-09"), QStringLiteral("2024-03-20")}) {
            ledger.add(d);
        }
        for (const Range &range : ranges) {
            // `<null>` is printed for a missing bound only; a null or empty `QString` prints as
            // nothing before or after the dots.
            EXPECT_EQ(dates(ledger.list(range.start, range.end)), range.expected)
                << ledger.name << " " << range.start.value_or(QStringLiteral("<null>")).toStdString() << ".."
                << range.end.value_or(QStringLiteral("<null>")).toStdString();
        }
    }
}

// Sets the four ways of asking for no category filter against texts that differ slightly from a
// stored category.
TEST_F(MoneyStoreTest, CategoryFilterMatchesExactTextOnlyAndAllSpellingsMeanNoFilter)
{
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0);
    income(QStringLiteral("2024-03-02"), QStringLiteral("Аренда ТС"), 50.0);
    // A record whose own type is the word for "all". Filtering by that word must still return
    // three incomes and not just this one, so the word is read as "no filter" before it is ever
    // compared with the column.
    income(QStringLiteral("2024-03-03"), QStringLiteral("Все"), 7.0);
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Дизельное топливо"), 10.0);
    expense(QStringLiteral("2024-03-02"), QStringLiteral("Автошины"), 20.0);

    // The same filter text is put to both ledgers, with the kinds each should return.
    struct Case
    {
        OptionalText category;
        QStringList incomes;
        QStringList expenses;
    };
    // Newest first, hence the reverse of the order in which the rows were inserted above.
    const QStringList all_incomes{QStringLiteral("Все"), QStringLiteral("Аренда ТС"), QStringLiteral("Наработка ТС")};
    const QStringList all_expenses{QStringLiteral("Автошины"), QStringLiteral("Дизельное топливо")};
    // The match is on the exact text: a lower-case first letter or a trailing space finds nothing,
    // and neither does the lower-case form of the "all" word, which counts as an ordinary
    // category. A category of one ledger gives an empty list in the other, not an error.
    const std::vector<Case> cases = {
        {std::nullopt, all_incomes, all_expenses},
        {QString(), all_incomes, all_expenses},
        {QStringLiteral(""), all_incomes, all_expenses},
        {QStringLiteral("Все"), all_incomes, all_expenses},
        {QStringLiteral("Наработка ТС"), {QStringLiteral("Наработка ТС")}, {}},
        {QStringLiteral("наработка ТС"), {}, {}},
        {QStringLiteral("Наработка ТС "), {}, {}},
        {QStringLiteral("Автошины"), {}, {QStringLiteral("Автошины")}},
        {QStringLiteral("все"), {}, {}},
    };
    for (const Case &c : cases) {
        // The quotes make a trailing space or an empty text visible in the message and set both
        // apart from a missing filter.
        const std::string label = c.category ? "'" + c.category->toStdString() + "'" : "<null>";
        EXPECT_EQ(
            texts(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, c.category), QStringLiteral("income_type")),
            c.incomes)
            << label;
        EXPECT_EQ(
            texts(db->get_expenses(std::nullopt, std::nullopt, std::nullopt, c.category), QStringLiteral("category")),
            c.expenses)
            << label;
    }
}

// Each ledger gets three rows: one for an active vehicle, one for a vehicle with `is_active` 0 and
// one without a vehicle. The dates run downwards so that the newest-first lists return them in
// that order.
TEST_F(MoneyStoreTest, VehicleFilterAndPlateJoin)
{
    const qint64 first = add_vehicle(QStringLiteral("А111АА77"));
    const qint64 removed = add_vehicle(QStringLiteral("В222ВВ77"), 0);
    income(QStringLiteral("2024-03-03"), QStringLiteral("Наработка ТС"), 1.0, first);
    income(QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), 2.0, removed);
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 3.0);
    expense(QStringLiteral("2024-03-03"), QStringLiteral("Запчасти"), 1.0, first);
    expense(QStringLiteral("2024-03-02"), QStringLiteral("Запчасти"), 2.0, removed);
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 3.0);

    using Reader = std::function<RecordList(const OptionalId &)>;
    const std::vector<std::pair<const char *, Reader>> readers = {
        {"incomes",
         [&](const OptionalId &id) {
             return db->get_incomes(std::nullopt, std::nullopt, id);
         }},
        {"expenses",
         [&](const OptionalId &id) {
             return db->get_expenses(std::nullopt, std::nullopt, id);
         }},
    };
    for (const auto &[name, read] : readers) {
        const RecordList all = read(std::nullopt);
        // Asserted rather than expected, since the lines below index into the list. A join that
        // dropped records without a vehicle would give 2 here.
        ASSERT_EQ(all.size(), 3) << name;
        // The plate of a vehicle removed from the register still shows.
        EXPECT_EQ(all[0].value(QStringLiteral("license_plate")).toString(), QStringLiteral("А111АА77")) << name;
        EXPECT_EQ(all[1].value(QStringLiteral("license_plate")).toString(), QStringLiteral("В222ВВ77")) << name;
        // The plate key exists even when there is no vehicle to join, with a null value, so
        // callers can tell "no vehicle" without checking for the key.
        EXPECT_TRUE(all[2].contains(QStringLiteral("license_plate"))) << name;
        EXPECT_TRUE(all[2].value(QStringLiteral("license_plate")).isNull()) << name;

        // Filtering by an inactive vehicle still works and finds its one record, recognisable by
        // the amount 2.0.
        const RecordList only_removed = read(removed);
        ASSERT_EQ(only_removed.size(), 1) << name;
        EXPECT_DOUBLE_EQ(only_removed[0].value(QStringLiteral("amount")).toDouble(), 2.0) << name;
        // An id that belongs to no vehicle gives an empty list; the filter does not check that the
        // vehicle exists.
        EXPECT_TRUE(read(removed + 100).isEmpty()) << name;
    }
}

// Pins down the default limits, the odd limits and which rows a limit keeps, using more rows than
// any default.
TEST_F(MoneyStoreTest, ListReadsReturnTheLatestRowsUpToTheLimit)
{
    // 150 rows per table on 150 different days, amount = day number.
    const QString days =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150) ");
    exec_sql(days + QStringLiteral("INSERT INTO incomes (date, income_type, amount) "
                                   "SELECT date('2023-01-01', '+' || i || ' days'), 'Наработка ТС', i FROM n"));
    exec_sql(days + QStringLiteral("INSERT INTO expenses (date, category, amount) "
                                   "SELECT date('2023-01-01', '+' || i || ' days'), 'Запчасти', i FROM n"));
    exec_sql(days + QStringLiteral("INSERT INTO taxes (date, tax_type, amount) "
                                   "SELECT date('2023-01-01', '+' || i || ' days'), 'НДС', i FROM n"));
    const OptionalText start = QStringLiteral("2023-01-01");
    const OptionalText end = QStringLiteral("2023-12-31");

    // The rows are read while the table of cases is being built, so the inserts above must come
    // first.
    struct Case
    {
        const char *name;
        RecordList rows;
        int expected;
    };
    // Incomes and expenses show 20 rows by default but taxes 100, so a caller that needs
    // everything has to pass a limit. Zero and negative limits both give an empty list. The
    // negative case needs care in the store, as SQLite itself reads a negative `LIMIT` as no limit
    // and would return 150 rows.
    const std::vector<Case> cases = {
        {"incomes limit 100", db->get_incomes(start, end, std::nullopt, QStringLiteral("Все"), 100), 100},
        {"incomes default", db->get_incomes(start, end), 20},
        {"incomes limit 0", db->get_incomes(start, end, std::nullopt, std::nullopt, 0), 0},
        {"incomes negative limit", db->get_incomes(start, end, std::nullopt, std::nullopt, -1), 0},
        {"incomes limit above count", db->get_incomes(start, end, std::nullopt, std::nullopt, 1000), 150},
        {"expenses limit 100", db->get_expenses(start, end, std::nullopt, std::nullopt, 100), 100},
        {"expenses default", db->get_expenses(), 20},
        {"taxes default", db->get_taxes(start, end), 100},
        {"taxes limit 5", db->get_taxes(std::nullopt, std::nullopt, 5), 5},
    };
    for (const Case &c : cases) {
        // Stops the test on a wrong size, before the loop compares rows that would then be shifted
        // or absent.
        ASSERT_EQ(c.rows.size(), c.expected) << c.name;
        // Latest first, and exactly the latest ones: day 150 down to day 150 - n + 1.
        for (int k = 0; k < c.rows.size(); ++k) {
            // Because the amount equals the day number, it identifies the row: a limit of 5 must
            // give 150, 149, 148, 147, 146. A limit applied before the sort would keep other rows.
            // Whole numbers of this size are exact as doubles, so plain equality is enough.
            EXPECT_EQ(c.rows[k].value(QStringLiteral("amount")).toDouble(), 150.0 - k) << c.name << " row " << k;
        }
    }
}

// Groups incomes by kind between two dates, leaving the vehicle aside: the income with a truck and
// those without fall into the same group.
TEST_F(MoneyStoreTest, IncomeSummaryGroupsByKindWithinDatesOnly)
{
    const qint64 truck = add_vehicle(QStringLiteral("А111АА77"));
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0, truck);
    income(QStringLiteral("2024-03-05"), QStringLiteral("Наработка ТС"), 120.0);
    income(QStringLiteral("2024-03-31"), QStringLiteral("Наработка ТС"), 80.0);
    income(QStringLiteral("2024-03-10"), QStringLiteral("Аренда ТС"), 50.0);
    // One day before March, and large enough to change the order of the groups if it were counted.
    income(QStringLiteral("2024-02-29"), QStringLiteral("Аренда ТС"), 1000.0);
    income(QStringLiteral("2024-04-01"), QStringLiteral("Прочие доходы"), 5.0);

    // In March the haulage incomes make 100 + 120 + 80 = 300 from three rows and the rent 50 from
    // one. The larger total comes first, which here is not the alphabetical order. The kind with
    // its single income on 1 April has no group at all.
    const RecordList summary = db->get_incomes_summary(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    ASSERT_EQ(summary.size(), 2);
    // The income type appears under `category` in the summary, although the table calls it
    // `income_type`. The record holds these three keys and no others.
    EXPECT_EQ(summary[0].keys(),
              (QStringList{QStringLiteral("category"), QStringLiteral("count"), QStringLiteral("total")}));
    EXPECT_EQ(summary[0].value(QStringLiteral("category")).toString(), QStringLiteral("Наработка ТС"));
    EXPECT_EQ(summary[0].value(QStringLiteral("count")), QVariant(qlonglong(3)));
    EXPECT_EQ(summary[0].value(QStringLiteral("total")), QVariant(300.0));
    EXPECT_EQ(summary[1].value(QStringLiteral("category")).toString(), QStringLiteral("Аренда ТС"));
    EXPECT_EQ(summary[1].value(QStringLiteral("count")), QVariant(qlonglong(1)));
    EXPECT_EQ(summary[1].value(QStringLiteral("total")), QVariant(50.0));

    // Without bounds the February rent outweighs everything and comes first.
    const RecordList everything = db->get_incomes_summary();
    // The totals are now 1050, 300 and 5.
    ASSERT_EQ(everything.size(), 3);
    EXPECT_EQ(
        texts(everything, QStringLiteral("category")),
        (QStringList{QStringLiteral("Аренда ТС"), QStringLiteral("Наработка ТС"), QStringLiteral("Прочие доходы")}));

    // A period without incomes gives no groups, rather than groups with zero totals.
    EXPECT_TRUE(db->get_incomes_summary(QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31")).isEmpty());
}

// Places real diesel expenses on both ends of March and near misses in the middle, so that date
// and category mistakes lead to different sums.
TEST_F(MoneyStoreTest, DieselExpenseCountsTheExactCategoryWithinInclusiveDates)
{
    // SQLite's `SUM` over no rows is null; the store has to turn that into a plain 0.0 for callers
    // that go on calculating.
    EXPECT_EQ(QVariant(db->get_diesel_expense(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"))),
              QVariant(0.0));

    expense(QStringLiteral("2024-03-01"), QStringLiteral("Дизельное топливо"), 1000.25);
    expense(QStringLiteral("2024-03-31"), QStringLiteral("Дизельное топливо"), 500.0);
    expense(QStringLiteral("2024-04-01"), QStringLiteral("Дизельное топливо"), 70.0);
    // This and the next two rows must never be counted: lower case, a trailing space and another
    // category. Their amounts 11, 13 and 17 make it possible to tell from a wrong sum which one
    // slipped in.
    expense(QStringLiteral("2024-03-10"), QStringLiteral("дизельное топливо"), 11.0);
    expense(QStringLiteral("2024-03-10"), QStringLiteral("Дизельное топливо "), 13.0);
    expense(QStringLiteral("2024-03-10"), QStringLiteral("Автошины"), 17.0);

    // 1000.25 + 500 on the two end days. The second range shares its start with the end of this
    // one and gives 500 + 70; the third drops both end days and leaves just the near misses, hence
    // zero.
    EXPECT_DOUBLE_EQ(db->get_diesel_expense(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31")), 1500.25);
    EXPECT_DOUBLE_EQ(db->get_diesel_expense(QStringLiteral("2024-03-31"), QStringLiteral("2024-04-01")), 570.0);
    EXPECT_DOUBLE_EQ(db->get_diesel_expense(QStringLiteral("2024-03-02"), QStringLiteral("2024-03-30")), 0.0);
}

// Follows the same bounds rules as the lists, here for a sum over taxes of every type.
TEST_F(MoneyStoreTest, TaxesSumWithAndWithoutBounds)
{
    EXPECT_EQ(QVariant(db->get_taxes_sum()), QVariant(0.0));

    tax(QStringLiteral("2024-01-15"), QStringLiteral("НДС"), 1000.0);
    tax(QStringLiteral("2024-03-31"), QStringLiteral("Транспортный налог"), 250.5);
    tax(QStringLiteral("2024-04-01"), QStringLiteral("Земельный налог"), 49.5);

    struct Case
    {
        OptionalText start;
        OptionalText end;
        double expected;
    };
    // The full sum is 1000 + 250.5 + 49.5 = 1300, with missing, null and empty bounds treated
    // alike. Up to 31 March it is 1250.5. An end on 14 January stops one day short of the first
    // tax and gives 0, as does February, which has none.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 1300.0},
        {QString(), QStringLiteral(""), 1300.0},
        {QStringLiteral("2024-01-15"), QStringLiteral("2024-03-31"), 1250.5},
        {QStringLiteral("2024-04-01"), std::nullopt, 49.5},
        {std::nullopt, QStringLiteral("2024-01-14"), 0.0},
        {QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"), 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(db->get_taxes_sum(c.start, c.end), c.expected)
            << c.start.value_or(QStringLiteral("<null>")).toStdString() << ".."
            << c.end.value_or(QStringLiteral("<null>")).toStdString();
    }
}

// Checks that the totals use the same filters as the lists, and that they cover each matching
// record instead of the part a limited list would show.
TEST_F(MoneyStoreTest, TotalsCountAndSumEveryRecordTheListFiltersMatch)
{
    const qint64 truck = add_vehicle(QStringLiteral("А100АА77"));
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Мойка"), 100.25, truck);
    expense(QStringLiteral("2024-03-02"), QStringLiteral("Мойка"), 200.5);
    expense(QStringLiteral("2024-03-31"), QStringLiteral("Шины"), 1000.0, truck);
    expense(QStringLiteral("2024-04-01"), QStringLiteral("Мойка"), 7.0, truck);
    tax(QStringLiteral("2024-03-15"), QStringLiteral("НДС"), 300.0);
    tax(QStringLiteral("2024-04-15"), QStringLiteral("НДС"), 0.5);

    // The filters in the order `get_expenses_total` takes them, then the expected count and sum.
    struct Case
    {
        OptionalText start;
        OptionalText end;
        OptionalId vehicle;
        OptionalText category;
        qint64 count;
        double total;
    };
    // The first day of the month; `march_end` is the last, and both days count.
    const QString march = QStringLiteral("2024-03-01");
    const QString march_end = QStringLiteral("2024-03-31");
    // Filters combine with "and": March has three expenses making 1300.75, the truck narrows that
    // to 100.25 + 1000, the washing category to 100.25 + 200.5, and both together to the single
    // 100.25. The "all" word filters nothing here either, and a period without records gives count
    // 0 and sum 0.0, not null.
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 4, 1307.75},
        {march, march_end, std::nullopt, QStringLiteral("Все"), 3, 1300.75},
        {march, march_end, truck, std::nullopt, 2, 1100.25},
        {march, march_end, std::nullopt, QStringLiteral("Мойка"), 2, 300.75},
        {march, march_end, truck, QStringLiteral("Мойка"), 1, 100.25},
        {QStringLiteral("2024-05-01"), std::nullopt, std::nullopt, std::nullopt, 0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.value_or(QStringLiteral("-")).toStdString() + " " +
                     c.category.value_or(QStringLiteral("-")).toStdString());
        const LedgerTotal total = db->get_expenses_total(c.start, c.end, c.vehicle, c.category);
        EXPECT_EQ(total.count, c.count);
        EXPECT_DOUBLE_EQ(total.total, c.total);
        // The same records the list reads, however many it shows.
        EXPECT_EQ(total.count, db->count_expenses(c.start, c.end, c.vehicle, c.category));
    }

    // Taxes are bounded by date alone; the April tax of 0.5 separates the March total from the
    // full one.
    const LedgerTotal march_taxes = db->get_taxes_total(march, march_end);
    EXPECT_EQ(march_taxes.count, 1);
    EXPECT_DOUBLE_EQ(march_taxes.total, 300.0);
    const LedgerTotal all_taxes = db->get_taxes_total(std::nullopt, std::nullopt);
    EXPECT_EQ(all_taxes.count, 2);
    EXPECT_DOUBLE_EQ(all_taxes.total, 300.5);
}

// Settings hold a category list as one comma-separated text, and these cases fix how it is split.
TEST_F(MoneyStoreTest, CategoryListsReadTheSettingsExactly)
{
    // Spaces around each entry are trimmed, but the empty entry between the two commas stays, so
    // four entries come back. The variant with "all" puts that word in front and changes nothing
    // else.
    db->set_setting(QStringLiteral("income_categories"), QStringLiteral("Наработка ТС, Аренда ТС,,Прочие доходы "));
    EXPECT_EQ(db->get_income_categories(), (QStringList{QStringLiteral("Наработка ТС"), QStringLiteral("Аренда ТС"),
                                                        QString(), QStringLiteral("Прочие доходы")}));
    EXPECT_EQ(db->get_income_categories_with_all(),
              (QStringList{QStringLiteral("Все"), QStringLiteral("Наработка ТС"), QStringLiteral("Аренда ТС"),
                           QString(), QStringLiteral("Прочие доходы")}));

    // An empty value is a stored value: it splits into one empty entry and does not bring back the
    // built-in list. Code that shows the list has to cope with an empty entry.
    db->set_setting(QStringLiteral("expense_categories"), QStringLiteral(""));
    EXPECT_EQ(db->get_expense_categories(), QStringList{QString()});
    EXPECT_EQ(db->get_expense_categories_with_all(), (QStringList{QStringLiteral("Все"), QString()}));

    // Duplicates are kept, and so is the "all" word when the user has stored it as a category of
    // their own.
    db->set_setting(QStringLiteral("tax_categories"), QStringLiteral("НДС,НДС,Все"));
    EXPECT_EQ(db->get_tax_categories(),
              (QStringList{QStringLiteral("НДС"), QStringLiteral("НДС"), QStringLiteral("Все")}));
}

// The built-in lists and the default rows of a fresh store must agree in content and order, so a
// change to one needs the same change to the other and to the lists below.
TEST_F(MoneyStoreTest, CategoryListsFallBackOnTheBuiltInListWhenTheRowIsMissing)
{
    const QStringList built_in_incomes{QStringLiteral("Наработка ТС"), QStringLiteral("Аренда ТС"),
                                       QStringLiteral("Прочие доходы")};
    const QStringList built_in_taxes{
        QStringLiteral("Транспортный налог"), QStringLiteral("Налог на прибыль"), QStringLiteral("НДС"),
        QStringLiteral("Налог на имущество"), QStringLiteral("Земельный налог"),  QStringLiteral("Прочие налоги")};
    const QStringList built_in_expenses{QStringLiteral("Дизельное топливо"), QStringLiteral("Автошины"),
                                        QStringLiteral("Масла и жидкости"),  QStringLiteral("Запчасти"),
                                        QStringLiteral("Шиномонтаж"),        QStringLiteral("Навигация"),
                                        QStringLiteral("Моторист"),          QStringLiteral("Автоэлектрик"),
                                        QStringLiteral("Прочие расходы"),    QStringLiteral("Техобслуживание")};

    // A fresh store reads its default rows; without the rows the built-in lists are the same.
    for (bool rows_removed : {false, true}) {
        if (rows_removed) {
            exec_sql(QStringLiteral("DELETE FROM settings WHERE key LIKE '%_categories'"));
            // Makes sure the second pass really tests the fallback, and not default rows that
            // survived the delete.
            ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM settings WHERE key LIKE '%_categories'")).toInt(), 0);
        }
        EXPECT_EQ(db->get_income_categories(), built_in_incomes) << rows_removed;
        EXPECT_EQ(db->get_expense_categories(), built_in_expenses) << rows_removed;
        EXPECT_EQ(db->get_tax_categories(), built_in_taxes) << rows_removed;
        EXPECT_EQ(db->get_income_categories_with_all(), QStringList{QStringLiteral("Все")} + built_in_incomes);
        EXPECT_EQ(db->get_expense_categories_with_all(), QStringList{QStringLiteral("Все")} + built_in_expenses);
    }

    // A row whose value is null reads like a missing row rather than failing.
    exec_sql(QStringLiteral("INSERT INTO settings (key, value) VALUES ('tax_categories', NULL)"));
    EXPECT_EQ(db->get_tax_categories(), built_in_taxes);
}

// Updates one ledger in full detail and the other two briefly, checking that fields left out of
// the map keep their values.
TEST_F(MoneyStoreTest, UpdateOverwritesOnlyTheGivenFieldsAndRenewsUpdatedAt)
{
    const qint64 truck = add_vehicle(QStringLiteral("А111АА77"));
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0, truck);
    const qint64 id = last_id(QStringLiteral("incomes"));

    // Moves the clock after the income was added, so that its old stamp of 15 March and the new
    // one of 20 March can be told apart.
    Clock::pin(QDateTime(QDate(2024, 3, 20), QTime(8, 30, 5)));
    db->update_income(id, {{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                           {QStringLiteral("income_type"), QStringLiteral("Аренда ТС")},
                           {QStringLiteral("amount"), 150.0},
                           {QStringLiteral("description"), QStringLiteral("перерасчёт")}});

    const OptionalRecord row = db->get_income_by_id(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(QStringLiteral("date")).toString(), QStringLiteral("2024-03-02"));
    EXPECT_EQ(row->value(QStringLiteral("income_type")).toString(), QStringLiteral("Аренда ТС"));
    EXPECT_DOUBLE_EQ(row->value(QStringLiteral("amount")).toDouble(), 150.0);
    EXPECT_EQ(row->value(QStringLiteral("description")).toString(), QStringLiteral("перерасчёт"));
    // The vehicle was not in the update map, so it must survive: leaving a field out means "keep",
    // while a null value would mean "write null".
    EXPECT_EQ(row->value(QStringLiteral("vehicle_id")).toLongLong(), truck);
    EXPECT_EQ(row->value(QStringLiteral("created_at")).toString(), QStringLiteral("2024-03-15 12:00:00"));
    EXPECT_EQ(row->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-20 08:30:05"));

    // Added after the clock moved, so these two rows carry 20 March from their creation onwards.
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 10.0, truck);
    tax(QStringLiteral("2024-03-01"), QStringLiteral("НДС"), 10.0);
    db->update_expense(last_id(QStringLiteral("expenses")), {{QStringLiteral("amount"), 11.0}});
    db->update_tax(last_id(QStringLiteral("taxes")), {{QStringLiteral("tax_type"), QStringLiteral("Прочие налоги")}});
    const OptionalRecord expense_row = db->get_expense_by_id(last_id(QStringLiteral("expenses")));
    const OptionalRecord tax_row = db->get_tax_by_id(last_id(QStringLiteral("taxes")));
    ASSERT_TRUE(expense_row && tax_row);
    EXPECT_DOUBLE_EQ(expense_row->value(QStringLiteral("amount")).toDouble(), 11.0);
    EXPECT_EQ(expense_row->value(QStringLiteral("category")).toString(), QStringLiteral("Запчасти"));
    EXPECT_EQ(expense_row->value(QStringLiteral("vehicle_id")).toLongLong(), truck);
    EXPECT_EQ(tax_row->value(QStringLiteral("tax_type")).toString(), QStringLiteral("Прочие налоги"));
    EXPECT_EQ(tax_row->value(QStringLiteral("updated_at")).toString(), QStringLiteral("2024-03-20 08:30:05"));
}

// Uses id 999, far above the single row in each ledger, to show that a write aimed at nothing is
// no error.
TEST_F(MoneyStoreTest, WritesOnMissingIdsChangeNothingAndRaiseNothing)
{
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0);
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 10.0);
    tax(QStringLiteral("2024-03-01"), QStringLiteral("НДС"), 10.0);
    // Reads the three tables in full by raw SQL, so a change in any column of any row, stamps
    // included, makes the later comparison fail.
    const auto snapshot = [this] {
        return rows(QStringLiteral("SELECT * FROM incomes")) + rows(QStringLiteral("SELECT * FROM expenses")) +
               rows(QStringLiteral("SELECT * FROM taxes"));
    };
    const RecordList before = snapshot();

    // Updates report a missing id by returning false. That return value is the caller's one sign
    // that nothing was written, as no exception is raised.
    EXPECT_FALSE(db->update_income(999, {{QStringLiteral("amount"), 1.0}}));
    EXPECT_FALSE(db->update_expense(999, {{QStringLiteral("amount"), 1.0}}));
    EXPECT_FALSE(db->update_tax(999, {{QStringLiteral("amount"), 1.0}}));
    EXPECT_NO_THROW(db->delete_income(999));
    EXPECT_NO_THROW(db->delete_expense(999));
    EXPECT_NO_THROW(db->delete_tax(999));

    EXPECT_EQ(snapshot(), before);
}

// Keeps a second income as the witness that a delete is limited to its id.
TEST_F(MoneyStoreTest, DeleteRemovesOnlyTheGivenRow)
{
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0);
    income(QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), 200.0);
    expense(QStringLiteral("2024-03-01"), QStringLiteral("Запчасти"), 10.0);
    tax(QStringLiteral("2024-03-01"), QStringLiteral("НДС"), 10.0);
    // Read before the delete, because afterwards the highest id would be that of the remaining
    // income.
    const qint64 income_id = last_id(QStringLiteral("incomes"));

    db->delete_income(income_id);
    db->delete_expense(last_id(QStringLiteral("expenses")));
    db->delete_tax(last_id(QStringLiteral("taxes")));

    EXPECT_FALSE(db->get_income_by_id(income_id));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 0);
}

// Lets SQLite's own constraints reject bad writes and checks that their message reaches the caller
// and that the tables stay as they were.
TEST_F(MoneyStoreTest, FailedWritesCarrySQLiteMessageAndLeaveNothing)
{
    const qint64 truck = add_vehicle(QStringLiteral("А111АА77"));
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0, truck);
    const qint64 id = last_id(QStringLiteral("incomes"));
    const OptionalRecord before = db->get_income_by_id(id);

    // The write is stored as a function so that it runs inside `expect_sqlite_error`; called
    // directly, it would throw while the cases were being built.
    struct Case
    {
        const char *name;
        std::function<void()> write;
        const char *message;
    };
    // The cases pair adds with updates, and omitted fields with fields set to null; both kinds of
    // gap break `NOT NULL`. `truck + 50` is no vehicle's id, and its two cases depend on foreign
    // keys being enforced on the connection, which SQLite by default leaves off.
    const std::vector<Case> cases = {
        {"income of a missing vehicle",
         [&] { income(QStringLiteral("2024-03-02"), QStringLiteral("Наработка ТС"), 1.0, truck + 50); },
         "FOREIGN KEY constraint failed"},
        {"income without amount",
         [&] {
             db->add_income({{QStringLiteral("date"), QStringLiteral("2024-03-02")},
                             {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")}});
         },
         "NOT NULL constraint failed: incomes.amount"},
        {"expense without category",
         [&] {
             db->add_expense({{QStringLiteral("date"), QStringLiteral("2024-03-02")}, {QStringLiteral("amount"), 1.0}});
         },
         "NOT NULL constraint failed: expenses.category"},
        {"tax with null date",
         [&] {
             db->add_tax({{QStringLiteral("date"), QVariant()},
                          {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                          {QStringLiteral("amount"), 1.0}});
         },
         "NOT NULL constraint failed: taxes.date"},
        {"update to a missing vehicle",
         [&] {
             db->update_income(id, {{QStringLiteral("vehicle_id"), truck + 50}});
         },
         "FOREIGN KEY constraint failed"},
        {"update amount to null",
         [&] {
             db->update_income(id, {{QStringLiteral("amount"), QVariant()}});
         },
         "NOT NULL constraint failed: incomes.amount"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        expect_sqlite_error(c.write, c.message);
    }
    // The one income is the valid one from the start; five failing adds and updates later it must
    // still be alone and, as the last line shows, unchanged in every field.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 0);
    EXPECT_EQ(db->get_income_by_id(id), before);
}

// Column names cannot be bound as SQL parameters, so the store checks the map's keys itself and
// throws `std::invalid_argument`, an error of the caller, instead of an SQLite error.
TEST_F(MoneyStoreTest, WriteMapNamingAnUnknownColumnIsRefused)
{
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0);
    const qint64 id = last_id(QStringLiteral("incomes"));
    const OptionalRecord before = db->get_income_by_id(id);

    // `category` belongs to expenses, not taxes; `income_type` to incomes, not expenses.
    EXPECT_THROW(db->add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                              {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                              {QStringLiteral("category"), QStringLiteral("НДС")},
                              {QStringLiteral("amount"), 1.0}}),
                 std::invalid_argument);
    EXPECT_THROW(db->add_expense({{QStringLiteral("date"), QStringLiteral("2024-03-01")},
                                  {QStringLiteral("income_type"), QStringLiteral("Запчасти")},
                                  {QStringLiteral("amount"), 1.0}}),
                 std::invalid_argument);
    // The valid amount next to the bad key must not be written either: the map is refused as a
    // whole, and the record compared at the end still has 100.0.
    EXPECT_THROW(db->update_income(id, {{QStringLiteral("amount"), 5.0}, {QStringLiteral("amount; --"), 1.0}}),
                 std::invalid_argument);

    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM taxes")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM expenses")).toInt(), 0);
    EXPECT_EQ(db->get_income_by_id(id), before);
}

// Filter texts must reach SQLite as bound values, so that quotes in them stay part of the text.
TEST_F(MoneyStoreTest, FilterTextsAreBoundNotPasted)
{
    income(QStringLiteral("2024-03-01"), QStringLiteral("Наработка ТС"), 100.0);
    // Pasted between quotes, this would read `'x' OR '1'='1'`, a condition that is true for each
    // row, and the income above would be returned. Bound, it is an odd text that matches no row.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    EXPECT_TRUE(db->get_incomes(hostile, std::nullopt, std::nullopt, hostile, 100).isEmpty());
    EXPECT_TRUE(db->get_expenses(std::nullopt, std::nullopt, std::nullopt, hostile, 100).isEmpty());
    EXPECT_DOUBLE_EQ(db->get_taxes_sum(std::nullopt, hostile), 0.0);
    // Stores the same text as date and type. Exactly one of the two incomes must then match, which
    // shows that the text is kept and compared character for character, with no escaping left in
    // it.
    income(hostile, hostile, 7.0);
    EXPECT_EQ(db->get_incomes(std::nullopt, std::nullopt, std::nullopt, hostile, 100).size(), 1);
}
