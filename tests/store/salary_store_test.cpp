/*
 * Checks how the store works out drivers' pay: the income of a vehicle goes to the driver assigned
 * to it on that day, and the salary is a percentage of the sum. The helpers insert vehicles,
 * drivers, assignments and incomes as rows, and the tests then ask for one driver's result, for
 * the report on all drivers, or for both, which must agree. worked_example() gives several tests
 * the same March data and has to run before they use the ids it stores. The rest covers the edges:
 * days on a boundary, overlapping assignments, reversed periods and odd percentage settings.
 */
#include "store/sql.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

class SalaryStoreTest : public StoreFixture
{
protected:
    // Writes the row through sql::insert_row and not through the store's own add methods, so a
    // test can plant exactly the values it wants, such as an end date with a time of day. Returns
    // the id of the new row, which the other helpers pass on.
    qint64 insert(const QString &table, const Record &values)
    {
        const DbConnectionPtr connection = db->connect();
        return sql::insert_row(*connection, table, values);
    }

    qint64 add_vehicle(const QString &plate)
    {
        return insert(QStringLiteral("vehicles"), {{QStringLiteral("license_plate"), plate},
                                                   {QStringLiteral("brand"), QStringLiteral("МАЗ")},
                                                   {QStringLiteral("model"), QStringLiteral("6430")}});
    }

    // An is_active of 0 makes a driver that the report leaves out but that can still be asked for
    // by id.
    qint64 add_driver(const QString &name, int is_active = 1)
    {
        return insert(QStringLiteral("drivers"),
                      {{QStringLiteral("full_name"), name}, {QStringLiteral("is_active"), is_active}});
    }

    // Both days belong to the assignment. A null last_day, the default, leaves it open, so it
    // covers any later date.
    void assign(qint64 driver, qint64 vehicle, const QString &first_day, const QVariant &last_day = QVariant())
    {
        insert(QStringLiteral("driver_vehicle_assignment"), {{QStringLiteral("driver_id"), driver},
                                                             {QStringLiteral("vehicle_id"), vehicle},
                                                             {QStringLiteral("assignment_date"), first_day},
                                                             {QStringLiteral("unassignment_date"), last_day}});
    }

    // The vehicle is a QVariant so that null can stand for an income tied to no vehicle. The
    // default type is the one that counts towards salary.
    void add_income(const QVariant &vehicle, const QString &date, double amount,
                    const QString &type = QStringLiteral("Наработка ТС"))
    {
        insert(QStringLiteral("incomes"), {{QStringLiteral("vehicle_id"), vehicle},
                                           {QStringLiteral("date"), date},
                                           {QStringLiteral("amount"), amount},
                                           {QStringLiteral("income_type"), type}});
    }

    // Turns each detail into "date amount plate", so one comparison checks the values, their
    // number and their order. Amounts are rounded to whole units, and a missing plate shows as
    // <null> so that it cannot pass for an empty one.
    static std::vector<std::string> details(const SalaryResult &result)
    {
        std::vector<std::string> lines;
        for (const SalaryDetail &detail : result.details) {
            // This form of arg() fills the three markers in one pass, so a percent sign and digit
            // inside a value would not be taken for a marker.
            lines.push_back(QStringLiteral("%1 %2 %3")
                                .arg(detail.date, QString::number(detail.amount, 'f', 0),
                                     detail.license_plate.value_or(QStringLiteral("<null>")))
                                .toStdString());
        }
        return lines;
    }

    // The March 2024 example: a handover on the 5th from D1 to D2.
    void worked_example()
    {
        const qint64 a = add_vehicle(QStringLiteral("А111АА77"));
        vehicle_a = a;
        d1 = add_driver(QStringLiteral("Смирнов"));
        d2 = add_driver(QStringLiteral("Кузнецов"));
        assign(d1, a, QStringLiteral("2024-01-01"), QStringLiteral("2024-03-05"));
        assign(d2, a, QStringLiteral("2024-03-05"));
        add_income(a, QStringLiteral("2024-03-01"), 10000);
        add_income(a, QStringLiteral("2024-03-05"), 5000);
        add_income(a, QStringLiteral("2024-03-10"), 20000);
        add_income(a, QStringLiteral("2024-03-10"), 7000, QStringLiteral("Аренда ТС"));
    }

    const QString march_first = QStringLiteral("2024-03-01");
    const QString march_last = QStringLiteral("2024-03-31");
    // These ids stay 0 until worked_example() sets them; googletest builds a new fixture object
    // for each test, so nothing carries over.
    qint64 vehicle_a = 0;
    qint64 d1 = 0;
    qint64 d2 = 0;
};

TEST_F(SalaryStoreTest, WorkedExampleOfMarch)
{
    worked_example();

    const SalaryResult first = db->calculate_driver_salary(d1, march_first, march_last);
    EXPECT_EQ(first.driver_id, d1);
    // The result for a single driver leaves the name empty; the entries of the report below fill
    // it in.
    EXPECT_FALSE(first.driver_name.has_value());
    EXPECT_DOUBLE_EQ(first.total_income, 15000);
    // No percentage has been stored, so the default of 15 applies: 15000 * 15 / 100 = 2250.
    EXPECT_DOUBLE_EQ(first.salary_percentage, 15.0);
    EXPECT_DOUBLE_EQ(first.salary, 2250);
    EXPECT_EQ(details(first), (std::vector<std::string>{"2024-03-01 10000 А111АА77", "2024-03-05 5000 А111АА77"}));

    const SalaryResult second = db->calculate_driver_salary(d2, march_first, march_last);
    EXPECT_DOUBLE_EQ(second.total_income, 25000);
    EXPECT_DOUBLE_EQ(second.salary, 3750);
    EXPECT_EQ(details(second), (std::vector<std::string>{"2024-03-05 5000 А111АА77", "2024-03-10 20000 А111АА77"}));

    const SalaryReport report = db->calculate_all_drivers_salary(march_first, march_last);
    ASSERT_EQ(report.drivers.size(), 2);
    // Binary order of names: "Кузнецов" before "Смирнов".
    EXPECT_EQ(report.drivers[0].driver_id, d2);
    EXPECT_EQ(report.drivers[0].driver_name, QStringLiteral("Кузнецов"));
    EXPECT_DOUBLE_EQ(report.drivers[0].total_income, 25000);
    EXPECT_DOUBLE_EQ(report.drivers[0].salary, 3750);
    EXPECT_DOUBLE_EQ(report.drivers[1].total_income, 15000);
    EXPECT_DOUBLE_EQ(report.drivers[1].salary, 2250);
    for (const SalaryResult &entry : report.drivers) {
        // Report entries carry totals only; the list of incomes comes with the single-driver call.
        EXPECT_TRUE(entry.details.isEmpty());
        EXPECT_DOUBLE_EQ(entry.salary_percentage, 15.0);
    }
    // The sum runs over drivers, not over incomes: 15000 + 25000 = 40000, although the three
    // incomes that count add up to 35000. The 5000 of the handover day is in it twice.
    EXPECT_DOUBLE_EQ(report.summary.total_income_all, 40000);
    // 2250 + 3750, the sum of the salaries above.
    EXPECT_DOUBLE_EQ(report.summary.total_salary_all, 6000);
    EXPECT_DOUBLE_EQ(report.summary.salary_percentage, 15.0);
    EXPECT_EQ(report.summary.drivers_count, 2);
}

// Two assignments of one driver to one vehicle that meet on a day both
// cover it; the income of that day is still earned once.
TEST_F(SalaryStoreTest, IncomeCountsOnceForADriverWhoseAssignmentsMeet)
{
    const qint64 a = add_vehicle(QStringLiteral("А111АА77"));
    const qint64 b = add_vehicle(QStringLiteral("В222ВВ77"));
    const qint64 driver = add_driver(QStringLiteral("Смирнов"));
    assign(driver, a, QStringLiteral("2024-01-01"), QStringLiteral("2024-03-05"));
    assign(driver, a, QStringLiteral("2024-03-05"), QStringLiteral("2024-03-20"));
    // The income of the 12th is now covered twice, by the assignment that ends on the 20th and by
    // this open one, just as the income of the 5th is covered by the first two.
    assign(driver, a, QStringLiteral("2024-03-10")); // overlaps the one before
    assign(driver, b, QStringLiteral("2024-03-05")); // another vehicle, same day
    add_income(a, QStringLiteral("2024-03-05"), 5000);
    add_income(a, QStringLiteral("2024-03-12"), 2000);
    add_income(b, QStringLiteral("2024-03-05"), 300);

    const SalaryResult result = db->calculate_driver_salary(driver, march_first, march_last);
    // 5000 + 2000 + 300. Counting once per matching assignment would give 14300, as the first two
    // incomes would each be doubled.
    EXPECT_DOUBLE_EQ(result.total_income, 7300);
    EXPECT_DOUBLE_EQ(result.salary, 1095);
    // Same-date details follow the order the incomes were stored in.
    EXPECT_EQ(details(result), (std::vector<std::string>{"2024-03-05 5000 А111АА77", "2024-03-05 300 В222ВВ77",
                                                         "2024-03-12 2000 А111АА77"}));

    // The report has to remove the same duplicates as the single-driver call.
    const SalaryReport report = db->calculate_all_drivers_salary(march_first, march_last);
    ASSERT_EQ(report.drivers.size(), 1);
    EXPECT_DOUBLE_EQ(report.drivers[0].total_income, 7300);
    EXPECT_DOUBLE_EQ(report.summary.total_income_all, 7300);
}

// Each case has one assignment and one income of 1000, so the total is either 1000 or 0 and shows
// directly whether the income counted. The period is March 2024 throughout.
TEST_F(SalaryStoreTest, WhichIncomesCount)
{
    struct Case
    {
        const char *name;
        QString first_day;
        QVariant last_day;
        QString income_date;
        bool on_vehicle;
        QString type;
        bool counts;
    };
    const QString work = QStringLiteral("Наработка ТС");
    // The two cases with a time follow from comparing text, where a shorter string sorts before a
    // longer one that begins with it. "2024-03-05" is less than "2024-03-05 08:00:00", so the
    // income comes before the assignment starts; it is also less than "2024-03-05 18:00:00", so it
    // still falls before the end.
    const std::vector<Case> cases = {
        {"last day of assignment", QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10"),
         QStringLiteral("2024-03-10"), true, work, true},
        {"day after assignment", QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10"),
         QStringLiteral("2024-03-11"), true, work, false},
        {"day before assignment", QStringLiteral("2024-03-05"), QVariant(), QStringLiteral("2024-03-04"), true, work,
         false},
        {"open assignment", QStringLiteral("2020-01-01"), QVariant(), QStringLiteral("2024-03-31"), true, work, true},
        {"empty end is open", QStringLiteral("2020-01-01"), QStringLiteral(""), QStringLiteral("2024-03-31"), true,
         work, true},
        {"other kind", QStringLiteral("2024-03-01"), QVariant(), QStringLiteral("2024-03-10"), true,
         QStringLiteral("Прочие доходы"), false},
        {"no vehicle", QStringLiteral("2024-03-01"), QVariant(), QStringLiteral("2024-03-10"), false, work, false},
        {"before period", QStringLiteral("2024-01-01"), QVariant(), QStringLiteral("2024-02-29"), true, work, false},
        {"after period", QStringLiteral("2024-01-01"), QVariant(), QStringLiteral("2024-04-01"), true, work, false},
        {"first period day", QStringLiteral("2024-01-01"), QVariant(), QStringLiteral("2024-03-01"), true, work, true},
        // Stored with a time of day: compared as text.
        {"first day with time", QStringLiteral("2024-03-05 08:00:00"), QVariant(), QStringLiteral("2024-03-05"), true,
         work, false},
        {"last day with time", QStringLiteral("2024-03-01"), QStringLiteral("2024-03-05 18:00:00"),
         QStringLiteral("2024-03-05"), true, work, true},
    };
    const qint64 vehicle = add_vehicle(QStringLiteral("А111АА77"));
    const qint64 driver = add_driver(QStringLiteral("Смирнов"));
    for (const Case &c : cases) {
        // Both tables are emptied so that a case sees only its own rows; the vehicle and the
        // driver stay and are reused.
        exec_sql(QStringLiteral("DELETE FROM incomes"));
        exec_sql(QStringLiteral("DELETE FROM driver_vehicle_assignment"));
        assign(driver, vehicle, c.first_day, c.last_day);
        add_income(c.on_vehicle ? QVariant(vehicle) : QVariant(), c.income_date, 1000, c.type);

        const double expected = c.counts ? 1000 : 0;
        const SalaryResult result = db->calculate_driver_salary(driver, march_first, march_last);
        // The case name is streamed into the check, since a failure inside the loop would
        // otherwise not tell which case it was.
        EXPECT_DOUBLE_EQ(result.total_income, expected) << c.name;
        EXPECT_EQ(result.details.size(), c.counts ? 1 : 0) << c.name;
        const SalaryReport report = db->calculate_all_drivers_salary(march_first, march_last);
        // The driver stays in the report even when no income counts, with a total of 0. This one
        // is an ASSERT because the next check reads the first entry.
        ASSERT_EQ(report.drivers.size(), 1) << c.name;
        EXPECT_DOUBLE_EQ(report.drivers[0].total_income, expected) << c.name;
    }
}

// Names are ordered by character code, not by the alphabet: Ё (U+0401) comes before А (U+0410),
// and the lower-case а (U+0430) after all the capitals. Drivers with no assignment are listed too.
TEST_F(SalaryStoreTest, ReportHasEveryActiveDriverInBinaryNameOrder)
{
    worked_example();
    const qint64 idle = add_driver(QStringLiteral("Ёлкин"));
    add_driver(QStringLiteral("Андреев"));
    add_driver(QStringLiteral("андреев"));
    // Has the same name as a driver added earlier, so the names alone cannot order the two; the
    // one added later is expected second, at index 2.
    const qint64 twin = add_driver(QStringLiteral("Андреев"));
    // An inactive driver drops out of the report but is still paid alone.
    const qint64 gone = add_driver(QStringLiteral("Волков"), 0);
    // Starts on the 10th, so of the example's incomes only the 20000 of that day falls to this
    // driver.
    assign(gone, vehicle_a, QStringLiteral("2024-03-10"));

    const SalaryReport report = db->calculate_all_drivers_salary(march_first, march_last);
    std::vector<std::string> names;
    for (const SalaryResult &entry : report.drivers) {
        names.push_back(entry.driver_name.value_or(QStringLiteral("<null>")).toStdString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Ёлкин", "Андреев", "Андреев", "Кузнецов", "Смирнов", "андреев"}));
    EXPECT_EQ(report.drivers[0].driver_id, idle);
    EXPECT_EQ(report.drivers[0].total_income, 0.0);
    EXPECT_EQ(report.drivers[0].salary, 0.0);
    EXPECT_EQ(report.drivers[2].driver_id, twin);
    // Two drivers of the example and the four active ones added here; the inactive one is not
    // counted.
    EXPECT_EQ(report.summary.drivers_count, 6);
    // The same total as in the plain example: the 20000 that the inactive driver also earned is
    // not added.
    EXPECT_DOUBLE_EQ(report.summary.total_income_all, 40000);

    const SalaryResult alone = db->calculate_driver_salary(gone, march_first, march_last);
    EXPECT_DOUBLE_EQ(alone.total_income, 20000);
    // 20000 * 15 / 100, so being inactive does not change the calculation itself.
    EXPECT_DOUBLE_EQ(alone.salary, 3000);

    const SalaryResult nobody = db->calculate_driver_salary(idle, march_first, march_last);
    EXPECT_EQ(nobody.total_income, 0.0);
    EXPECT_EQ(nobody.salary, 0.0);
    EXPECT_TRUE(nobody.details.isEmpty());
}

// No date is both on or after the 31st and on or before the 1st, so nothing matches. The result is
// zeros and not an error, and the report still lists both drivers.
TEST_F(SalaryStoreTest, PeriodStartingAfterItsEndYieldsZeros)
{
    worked_example();
    EXPECT_EQ(db->calculate_driver_salary(d1, march_last, march_first).total_income, 0.0);
    const SalaryReport report = db->calculate_all_drivers_salary(march_last, march_first);
    ASSERT_EQ(report.drivers.size(), 2);
    for (const SalaryResult &entry : report.drivers) {
        EXPECT_EQ(entry.total_income, 0.0);
    }
    EXPECT_EQ(report.summary.total_income_all, 0.0);
    EXPECT_EQ(report.summary.total_salary_all, 0.0);
}

// The example's incomes stay the same while the setting changes, so the salary moves with the
// percentage alone. A value that cannot be used must fall back to 15.
TEST_F(SalaryStoreTest, PercentageSetting)
{
    worked_example();
    struct Case
    {
        const char *name;
        QVariant stored; // null: no row at all
        // Tells a row holding NULL from no row at all, as stored is null in both cases.
        bool null_value;
        double expected;
    };
    // Spaces around a number are ignored and fractions are kept. An infinite value is refused like
    // plain text, or the salaries would become infinite too.
    const std::vector<Case> cases = {
        {"absent", QVariant(), false, 15.0},
        {"whole number", QStringLiteral("20"), false, 20.0},
        {"with spaces", QStringLiteral(" 10 "), false, 10.0},
        {"fraction", QStringLiteral("12.5"), false, 12.5},
        {"not a number", QStringLiteral("много"), false, 15.0},
        {"empty", QStringLiteral(""), false, 15.0},
        {"null value", QVariant(), true, 15.0},
        {"infinite", QStringLiteral("inf"), false, 15.0},
    };
    for (const Case &c : cases) {
        // Removes the row left by the case before; without this the NULL insert would meet an
        // existing key, and "absent" would depend on its place in the list.
        exec_sql(QStringLiteral("DELETE FROM settings WHERE key = 'salary_percentage'"));
        // Has to be tested before stored, which is null here as well; the row is written with SQL
        // because set_setting() is handed a string.
        if (c.null_value) {
            exec_sql(QStringLiteral("INSERT INTO settings (key, value) VALUES ('salary_percentage', NULL)"));
        } else if (!c.stored.isNull()) {
            db->set_setting(QStringLiteral("salary_percentage"), c.stored.toString());
        }
        const SalaryResult result = db->calculate_driver_salary(d1, march_first, march_last);
        EXPECT_DOUBLE_EQ(result.salary_percentage, c.expected) << c.name;
        // With 12.5 the first driver gets 15000 * 12.5 / 100 = 1875, and the report pays 40000 *
        // 12.5 / 100 = 5000 in all.
        EXPECT_DOUBLE_EQ(result.salary, 15000 * c.expected / 100) << c.name;
        const SalaryReport report = db->calculate_all_drivers_salary(march_first, march_last);
        // The report must read the same setting as the single-driver call, so both are checked
        // after each change.
        EXPECT_DOUBLE_EQ(report.summary.salary_percentage, c.expected) << c.name;
        EXPECT_DOUBLE_EQ(report.summary.total_salary_all, 40000 * c.expected / 100) << c.name;
    }
}
