/*
 * Checks the profit figures the store derives from incomes, expenses, taxes and infrastructure
 * costs, per vehicle and per month. The fixture's arrange writes one shared set of records around
 * February 2024, and each test calls it first, then adds its own rows if needed. Expected sums are
 * worked out by hand from those records, or compared with the dashboard's totals for the same
 * period. The last test ties the combined read to the two separate ones, so a change to how one of
 * them selects rows has to be matched in the other.
 */
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Database.h>

#include <QVariant>

namespace {

// The category text that counts as fuel. Fuel is part of a vehicle's expenses and is also reported
// on its own, so it must not be subtracted twice.
const QString diesel = QStringLiteral("Дизельное топливо");

class ProfitabilityStoreTest : public StoreFixture
{
protected:
    // Returns the new id for later records to refer to. A removed vehicle is made by clearing its
    // flag with SQL; the row itself stays, so its money can still be linked to it.
    qint64 add_vehicle(const QString &plate, const QString &brand, const QString &model, bool active = true)
    {
        const qint64 id = db->add_vehicle({{QStringLiteral("license_plate"), plate},
                                           {QStringLiteral("brand"), brand},
                                           {QStringLiteral("model"), model}});
        if (!active) {
            exec_sql(QStringLiteral("UPDATE vehicles SET is_active = 0 WHERE id = ?"), {id});
        }
        return id;
    }

    // Leaving out the vehicle passes a null id, which makes the amount money of no vehicle; the
    // report shows it under unattached.
    void income(const QString &date, double amount, const QVariant &vehicle = QVariant())
    {
        db->add_income({{QStringLiteral("date"), date},
                        {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                        {QStringLiteral("amount"), amount},
                        {QStringLiteral("vehicle_id"), vehicle},
                        {QStringLiteral("description"), QString()}});
    }

    // Works like income, with a null vehicle by default. The category is given by the caller
    // because it decides whether the amount also counts as diesel.
    void expense(const QString &date, const QString &category, double amount, const QVariant &vehicle = QVariant())
    {
        db->add_expense({{QStringLiteral("date"), date},
                         {QStringLiteral("category"), category},
                         {QStringLiteral("amount"), amount},
                         {QStringLiteral("vehicle_id"), vehicle},
                         {QStringLiteral("description"), QString()}});
    }

    // Takes no vehicle: taxes appear in the unattached part of the report and in the fleet's
    // months, but not in a single vehicle's figures.
    void tax(const QString &date, double amount)
    {
        db->add_tax({{QStringLiteral("date"), date},
                     {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                     {QStringLiteral("amount"), amount},
                     {QStringLiteral("description"), QString()}});
    }

    void infrastructure(const QString &date, double amount)
    {
        // An expense of this kind needs an existing category, so the lowest id in the table is
        // used. The table must already hold a row; which one is picked has no effect on the sums
        // tested here.
        const qint64 item = scalar(QStringLiteral("SELECT MIN(id) FROM infrastructure_categories")).toLongLong();
        db->add_infrastructure_expense({{QStringLiteral("date"), date},
                                        {QStringLiteral("category_id"), item},
                                        {QStringLiteral("amount"), amount},
                                        {QStringLiteral("description"), QString()}});
    }

    // February 2024 with a record on each side of both bounds: a vehicle that
    // earns, one that only spends, a removed one without money in February,
    // a removed one with, an idle active one, and money of no vehicle.
    void arrange()
    {
        earner = add_vehicle(QStringLiteral("А100АА77"), QStringLiteral("КАМАЗ"), QStringLiteral("5490"));
        spender = add_vehicle(QStringLiteral("В200ВВ77"), QStringLiteral("MAN"), QStringLiteral("TGX"));
        gone_idle = add_vehicle(QStringLiteral("С300СС77"), QStringLiteral("Volvo"), QStringLiteral("FH"), false);
        gone_busy = add_vehicle(QStringLiteral("Е400ЕЕ77"), QStringLiteral("Scania"), QStringLiteral("R450"), false);
        idle = add_vehicle(QStringLiteral("К500КК77"), QStringLiteral("ГАЗ"), QStringLiteral("Газон"));

        // The first two fall exactly on the bounds and must count, giving 150000. The next two lie
        // one day outside on either side, so an exclusive bound or a shifted one changes the sum.
        income(QStringLiteral("2024-02-01"), 100000, earner);
        income(QStringLiteral("2024-02-29"), 50000, earner);
        income(QStringLiteral("2024-01-31"), 7000, earner);
        income(QStringLiteral("2024-03-01"), 9000, earner);
        income(QStringLiteral("2024-02-10"), 20000, gone_busy);
        // The sole record of this removed vehicle is in January, so a report for February has no
        // reason to list it.
        income(QStringLiteral("2024-01-15"), 3000, gone_idle);
        income(QStringLiteral("2024-02-15"), 5000);

        // Within February this vehicle spends 30000 + 12000 = 42000, of which 30000 is diesel. The
        // 999 falls on the day after the end.
        expense(QStringLiteral("2024-02-05"), diesel, 30000, earner);
        expense(QStringLiteral("2024-02-06"), QStringLiteral("Автошины"), 12000, earner);
        expense(QStringLiteral("2024-03-01"), diesel, 999, earner);
        // This vehicle's three expenses add up to 8000 + 4500 + 250.5 = 12750.5, but its diesel
        // stays at 8000.
        expense(QStringLiteral("2024-02-10"), diesel, 8000, spender);
        expense(QStringLiteral("2024-02-29"), QStringLiteral("Запчасти"), 4500, spender);
        // Letter case counts: this is not fuel.
        expense(QStringLiteral("2024-02-12"), QStringLiteral("дизельное топливо"), 250.5, spender);
        // Together these make 2000 of expenses without a vehicle, 500 of it diesel.
        expense(QStringLiteral("2024-02-20"), QStringLiteral("Прочие расходы"), 1500);
        expense(QStringLiteral("2024-02-21"), diesel, 500);

        // The amounts outside the period, 111 here and 222 below, differ from the rest so that a
        // wrongly included record is easy to recognise in a failed sum.
        tax(QStringLiteral("2024-02-15"), 6000);
        tax(QStringLiteral("2024-01-31"), 111);
        infrastructure(QStringLiteral("2024-02-01"), 2500);
        infrastructure(QStringLiteral("2024-03-01"), 222);
    }

    // These ids stay zero until arrange has run, so a test must call it before using them.
    qint64 earner = 0;
    qint64 spender = 0;
    qint64 gone_idle = 0;
    qint64 gone_busy = 0;
    qint64 idle = 0;
};

TEST_F(ProfitabilityStoreTest, FiguresPerVehicleWithinTheBoundsAndTotalsAsTheOverview)
{
    arrange();
    const QString start = QStringLiteral("2024-02-01");
    const QString end = QStringLiteral("2024-02-29");
    const ProfitabilityReport report = db->get_vehicle_profitability(start, end);

    struct Expected
    {
        qint64 id;
        const char *plate;
        double income;
        double expenses;
        double diesel;
    };
    // Ordered by plate; the removed vehicle without February money is left out.
    const Expected expected[] = {
        {earner, "А100АА77", 150000, 42000, 30000},
        {spender, "В200ВВ77", 0, 12750.5, 8000},
        {gone_busy, "Е400ЕЕ77", 20000, 0, 0},
        {idle, "К500КК77", 0, 0, 0},
    };
    // The loop below indexes expected by the report's size. A fifth vehicle would read past the
    // array, so a wrong count ends the test here.
    ASSERT_EQ(report.vehicles.size(), 4);
    for (int i = 0; i < report.vehicles.size(); ++i) {
        const VehicleProfit &vehicle = report.vehicles.at(i);
        // Adds the plate to the message of a failure inside the loop, which would otherwise not
        // say which vehicle was wrong.
        SCOPED_TRACE(expected[i].plate);
        EXPECT_EQ(vehicle.vehicle_id, expected[i].id);
        EXPECT_EQ(vehicle.license_plate, QString::fromUtf8(expected[i].plate));
        EXPECT_DOUBLE_EQ(vehicle.income, expected[i].income);
        EXPECT_DOUBLE_EQ(vehicle.expenses, expected[i].expenses);
        EXPECT_DOUBLE_EQ(vehicle.diesel, expected[i].diesel);
        // Diesel is already inside expenses: the spender's profit is 0 - 12750.5, without a
        // further 8000 taken off.
        EXPECT_DOUBLE_EQ(vehicle.profit(), expected[i].income - expected[i].expenses);
    }
    EXPECT_EQ(report.vehicles.at(0).brand, QStringLiteral("КАМАЗ"));
    EXPECT_EQ(report.vehicles.at(0).model, QStringLiteral("5490"));
    EXPECT_TRUE(report.vehicles.at(0).is_active);
    // Index 2 is gone_busy: removed, yet listed because it earned money in the period.
    EXPECT_FALSE(report.vehicles.at(2).is_active);

    EXPECT_DOUBLE_EQ(report.unattached.income, 5000);
    EXPECT_DOUBLE_EQ(report.unattached.expenses, 2000);
    EXPECT_DOUBLE_EQ(report.unattached.diesel, 500);
    EXPECT_DOUBLE_EQ(report.unattached.taxes, 6000);
    EXPECT_DOUBLE_EQ(report.unattached.infrastructure, 2500);
    // Comes to -5500, as taxes and infrastructure are charged here and not spread over the
    // vehicles.
    EXPECT_DOUBLE_EQ(report.unattached.profit(), 5000 - 2000 - 6000 - 2500);

    const DashboardStats stats = db->get_dashboard_stats(start, end);
    // 150000 + 20000 from vehicles and 5000 without one.
    EXPECT_DOUBLE_EQ(stats.total_income, 175000);
    EXPECT_DOUBLE_EQ(report.total_income(), stats.total_income);
    EXPECT_DOUBLE_EQ(report.total_expense(), stats.total_expense);
    EXPECT_DOUBLE_EQ(report.total_diesel(), stats.diesel_expense);
    // Costs are wider than expenses. Here expenses are 42000 + 12750.5 + 2000 = 56750.5, and
    // adding 6000 of taxes and 2500 of infrastructure gives 65250.5.
    EXPECT_DOUBLE_EQ(report.total_costs(), stats.total_expense + stats.total_taxes + stats.total_infrastructure);
    EXPECT_DOUBLE_EQ(report.total_profit(), stats.total_profit);
}

TEST_F(ProfitabilityStoreTest, MoneyOfAVehicleWithNoRowStillCountsTowardTheTotal)
{
    arrange();
    {
        // Written past the foreign key, as an older file may hold.
        SQLite::Database raw(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
        // SQLite enforces foreign keys per connection, so this separate one can store an id that
        // has no vehicle. The enclosing block closes the connection before the store reads again.
        raw.exec("INSERT INTO incomes (date, income_type, amount, vehicle_id) VALUES ('2024-02-03', 'x', 700, 999)");
    }
    const ProfitabilityReport report =
        db->get_vehicle_profitability(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // The four vehicles of the February report plus an entry made for the unknown id.
    ASSERT_EQ(report.vehicles.size(), 5);
    EXPECT_EQ(report.vehicles.last().vehicle_id, 999);
    // There is no plate to show, so the entry is labelled with the id behind a hash sign.
    EXPECT_EQ(report.vehicles.last().license_plate, QStringLiteral("#999"));
    EXPECT_DOUBLE_EQ(report.vehicles.last().income, 700);
    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29"));
    // Were the orphaned 700 dropped from the report, it would fall short of the dashboard's
    // 175700.
    EXPECT_DOUBLE_EQ(report.total_income(), stats.total_income);
    EXPECT_DOUBLE_EQ(report.total_profit(), stats.total_profit);
}

TEST_F(ProfitabilityStoreTest, EmptyPeriodListsTheActiveVehiclesWithZeros)
{
    arrange();
    // A start after the end, as the overview allows.
    const ProfitabilityReport report =
        db->get_vehicle_profitability(QStringLiteral("2024-02-29"), QStringLiteral("2024-02-01"));
    // No record can lie in a reversed period, so both removed vehicles drop out and earner,
    // spender and idle remain.
    ASSERT_EQ(report.vehicles.size(), 3);
    for (const VehicleProfit &vehicle : report.vehicles) {
        EXPECT_TRUE(vehicle.is_active);
        EXPECT_DOUBLE_EQ(vehicle.income + vehicle.expenses + vehicle.diesel, 0);
    }
    EXPECT_DOUBLE_EQ(report.total_income(), 0);
    EXPECT_DOUBLE_EQ(report.total_profit(), 0);
}

TEST_F(ProfitabilityStoreTest, MonthsAcrossTheYearBoundaryForTheFleetAndEachVehicle)
{
    arrange();
    // Five days before the start of the period read below, so November must show 1000 and not
    // 1777.
    income(QStringLiteral("2023-11-10"), 777, earner);
    income(QStringLiteral("2023-11-20"), 1000, earner);
    income(QStringLiteral("2023-12-31"), 2000, earner);
    income(QStringLiteral("2023-12-05"), 10);
    expense(QStringLiteral("2023-12-01"), diesel, 300, earner);
    tax(QStringLiteral("2023-12-15"), 400);
    infrastructure(QStringLiteral("2024-01-10"), 50);

    // Mid-month bounds: the first and last month count only their days within.
    const MonthlyProfitability monthly =
        db->get_monthly_profitability(QStringLiteral("2023-11-15"), QStringLiteral("2024-02-10"));
    // The months ascend, and a position in this list refers to the same month in the fleet's
    // figures and in those of a vehicle.
    EXPECT_EQ(monthly.months, (QStringList{QStringLiteral("2023-11"), QStringLiteral("2023-12"),
                                           QStringLiteral("2024-01"), QStringLiteral("2024-02")}));

    struct Month
    {
        double income;
        double costs;
    };
    // A failed ASSERT leaves only this lambda, not the test, so the remaining groups are still
    // checked. The size check comes first because the loop indexes both lists.
    const auto expect_months = [&](const QVector<MonthFigures> &actual, const QVector<Month> &wanted) {
        ASSERT_EQ(actual.size(), wanted.size());
        for (int i = 0; i < wanted.size(); ++i) {
            SCOPED_TRACE(monthly.months.at(i).toStdString());
            EXPECT_DOUBLE_EQ(actual.at(i).income, wanted.at(i).income);
            EXPECT_DOUBLE_EQ(actual.at(i).costs, wanted.at(i).costs);
            EXPECT_DOUBLE_EQ(actual.at(i).profit(), wanted.at(i).income - wanted.at(i).costs);
        }
    };
    {
        SCOPED_TRACE("fleet");
        // Taxes and infrastructure count for the fleet, and so do the removed vehicles.
        expect_months(monthly.fleet, {{1000, 0}, {2010, 700}, {10000, 161}, {120000, 52500}});
    }
    {
        SCOPED_TRACE("earner");
        // December shows 300 and not 700, since the tax of that month belongs to the fleet alone.
        expect_months(monthly.for_vehicle(earner), {{1000, 0}, {2000, 300}, {7000, 0}, {100000, 42000}});
    }
    {
        SCOPED_TRACE("spender");
        // The expenses of the 12th and the 29th come after the end of the period, which leaves the
        // 8000 of the 10th, the last day included.
        expect_months(monthly.for_vehicle(spender), {{0, 0}, {0, 0}, {0, 0}, {0, 8000}});
    }
    {
        SCOPED_TRACE("idle");
        // A vehicle without money still gets one zero entry per month, so its list lines up with
        // the months.
        expect_months(monthly.for_vehicle(idle), {{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    }

    // A one-day period is one month; a reversed one has none.
    EXPECT_EQ(db->get_monthly_profitability(QStringLiteral("2024-02-29"), QStringLiteral("2024-02-29")).months,
              QStringList{QStringLiteral("2024-02")});
    const MonthlyProfitability reversed =
        db->get_monthly_profitability(QStringLiteral("2024-03-01"), QStringLiteral("2024-02-01"));
    EXPECT_TRUE(reversed.months.isEmpty());
    EXPECT_TRUE(reversed.fleet.isEmpty());
}

} // namespace

namespace {

// The window reads the table's period and the chart's months together; each
// pair must give what the two reads on their own give.
TEST_F(ProfitabilityStoreTest, OneReadOfBothPeriodsEqualsTheTwoReadsOnTheirOwn)
{
    arrange();
    struct Periods
    {
        const char *start, *end, *chart_start, *chart_end;
    };
    // The pairs differ in which period reaches further, as each must keep its own bounds in the
    // joint read. In the second, the report's income is 7000 + 175000 + 9000 = 191000 while the
    // chart holds only February's 175000. In the third, the chart's February starts on the 15th
    // and has 5000 + 50000, against 175000 in the report.
    const Periods cases[] = {
        {"2024-02-10", "2024-02-20", "2023-03-01", "2024-02-20"}, // a few days, a year of months
        {"2024-01-31", "2024-03-01", "2024-02-01", "2024-02-29"}, // the report wider than the chart
        {"2024-02-01", "2024-02-29", "2024-02-15", "2024-03-31"}, // overlapping, the chart from mid-month
        {"", "", "2024-01-01", "2024-03-31"},                     // an open report
        {"2024-02-01", "2024-02-29", "", ""},                     // no chart
    };
    for (const Periods &p : cases) {
        // Starting with a std::string makes the plus signs join text; two plain character pointers
        // cannot be added.
        SCOPED_TRACE(std::string(p.start) + "…" + p.end + " / " + p.chart_start + "…" + p.chart_end);
        const QString start = QLatin1String(p.start), end = QLatin1String(p.end);
        const QString chart_start = QLatin1String(p.chart_start), chart_end = QLatin1String(p.chart_end);
        const ProfitabilityFigures both = db->get_profitability(start, end, chart_start, chart_end);
        const ProfitabilityReport report = db->get_vehicle_profitability(start, end);
        const MonthlyProfitability monthly = db->get_monthly_profitability(chart_start, chart_end);

        // Matching sizes are required before the loop, which uses one index for both lists.
        ASSERT_EQ(both.report.vehicles.size(), report.vehicles.size());
        for (int i = 0; i < report.vehicles.size(); ++i) {
            EXPECT_EQ(both.report.vehicles[i].vehicle_id, report.vehicles[i].vehicle_id);
            EXPECT_DOUBLE_EQ(both.report.vehicles[i].income, report.vehicles[i].income);
            EXPECT_DOUBLE_EQ(both.report.vehicles[i].expenses, report.vehicles[i].expenses);
            EXPECT_DOUBLE_EQ(both.report.vehicles[i].diesel, report.vehicles[i].diesel);
        }
        // The totals also take in the unattached money, which the loop over vehicles does not
        // reach.
        EXPECT_DOUBLE_EQ(both.report.total_income(), report.total_income());
        EXPECT_DOUBLE_EQ(both.report.total_costs(), report.total_costs());
        EXPECT_DOUBLE_EQ(both.report.total_diesel(), report.total_diesel());

        EXPECT_EQ(both.monthly.months, monthly.months);
        ASSERT_EQ(both.monthly.fleet.size(), monthly.fleet.size());
        for (int i = 0; i < monthly.fleet.size(); ++i) {
            EXPECT_DOUBLE_EQ(both.monthly.fleet[i].income, monthly.fleet[i].income) << i;
            EXPECT_DOUBLE_EQ(both.monthly.fleet[i].costs, monthly.fleet[i].costs) << i;
        }
        // Includes a removed vehicle, whose months must agree between the two ways of reading as
        // well.
        for (const qint64 vehicle : {earner, spender, gone_busy}) {
            const QVector<MonthFigures> a = both.monthly.for_vehicle(vehicle);
            const QVector<MonthFigures> b = monthly.for_vehicle(vehicle);
            ASSERT_EQ(a.size(), b.size());
            for (int i = 0; i < a.size(); ++i) {
                EXPECT_DOUBLE_EQ(a[i].income, b[i].income);
                EXPECT_DOUBLE_EQ(a[i].costs, b[i].costs);
            }
        }
    }
    // The first case by hand: the days of the report, whole months of the chart.
    const ProfitabilityFigures few_days =
        db->get_profitability(QStringLiteral("2024-02-10"), QStringLiteral("2024-02-20"), QStringLiteral("2023-03-01"),
                              QStringLiteral("2024-02-29"));
    // Between the 10th and the 20th lie 20000 of gone_busy and 5000 without a vehicle.
    EXPECT_DOUBLE_EQ(few_days.report.total_income(), 25000);
    // The chart here runs to the 29th, not to the 20th as in the table of cases, so February is
    // complete and includes the 50000 of its last day.
    EXPECT_DOUBLE_EQ(few_days.monthly.fleet.last().income, 175000);
    // The month before the last is January: 7000 + 3000, none of it within the report's days.
    EXPECT_DOUBLE_EQ(few_days.monthly.fleet[few_days.monthly.fleet.size() - 2].income, 10000);
}

} // namespace
