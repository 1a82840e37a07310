/*
 * Checks what the store computes from its rows: the dashboard sums, the list of upcoming events
 * and the list of recent operations. The fixture's helpers insert rows directly through
 * sql::insert_row, so a test can store blank dates, removed vehicles or missing costs at will. The
 * tests then read through the DatabaseManager and compare lists as lines of text joined by " | ",
 * where the order of the lines is part of the expectation. Upcoming events come in fixed groups:
 * vehicle documents, driver documents, then oil changes from overdue to normal.
 */
#include "domain/document_kind.h"
#include "store/sql.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

// The clock is pinned to 2024-03-15 by the fixture.
namespace {

// The visible marker keeps a missing value apart from an empty text in the compared lines.
QString text_or(const std::optional<QString> &value, const QString &fallback = QStringLiteral("<null>"))
{
    return value ? *value : fallback;
}

} // namespace

// The add_ helpers return the id of the new row and all end in insert(). Their `extra` record
// carries the columns a test cares about, such as is_active or a document date; the helper
// supplies the rest.
class AnalyticsStoreTest : public StoreFixture
{
protected:
    qint64 add_vehicle(const QString &plate, const Record &extra = {})
    {
        Record values = extra;
        values.insert(QStringLiteral("license_plate"), plate);
        values.insert(QStringLiteral("brand"), QStringLiteral("КАМАЗ"));
        values.insert(QStringLiteral("model"), QStringLiteral("5490"));
        return insert(QStringLiteral("vehicles"), values);
    }

    qint64 add_driver(const QString &name, const Record &extra = {})
    {
        Record values = extra;
        values.insert(QStringLiteral("full_name"), name);
        return insert(QStringLiteral("drivers"), values);
    }

    // Fills in the kind of income, expense or tax only when `extra` does not name one, so a test
    // states it just where it matters. Infrastructure expenses get nothing here, because their
    // category comes from add_infrastructure.
    qint64 add_money(const QString &table, const QString &date, double amount, const Record &extra = {})
    {
        Record values = extra;
        values.insert(QStringLiteral("date"), date);
        values.insert(QStringLiteral("amount"), amount);
        if (table == QLatin1String("incomes") && !values.contains(QStringLiteral("income_type"))) {
            values.insert(QStringLiteral("income_type"), QStringLiteral("Наработка ТС"));
        }
        if (table == QLatin1String("expenses") && !values.contains(QStringLiteral("category"))) {
            values.insert(QStringLiteral("category"), QStringLiteral("Запчасти"));
        }
        if (table == QLatin1String("taxes") && !values.contains(QStringLiteral("tax_type"))) {
            values.insert(QStringLiteral("tax_type"), QStringLiteral("НДС"));
        }
        return insert(table, values);
    }

    qint64 add_infrastructure(const QString &date, double amount, const QString &type = QStringLiteral("building"),
                              const QString &item = QStringLiteral("Охрана"), const Record &extra = {})
    {
        Record values = extra;
        values.insert(QStringLiteral("category_id"), category_id(type, item));
        return add_money(QStringLiteral("infrastructure_expenses"), date, amount, values);
    }

    // Looks the pair up first and adds it only if it is not there, so repeated calls with the same
    // type and name share one category.
    qint64 category_id(const QString &type, const QString &item)
    {
        const QVariant id = scalar(QStringLiteral("SELECT id FROM infrastructure_categories "
                                                  "WHERE category_type = ? AND name = ?"),
                                   {type, item});
        if (!id.isNull()) {
            return id.toLongLong();
        }
        return insert(QStringLiteral("infrastructure_categories"),
                      {{QStringLiteral("category_type"), type}, {QStringLiteral("name"), item}});
    }

    // next_km is a distance counted from `mileage`, not a reading: 200000 with 38000 is due at
    // 238000.
    qint64 add_oil_change(qint64 vehicle_id, const QString &date, qlonglong mileage, qlonglong next_km = 38000)
    {
        return insert(QStringLiteral("oil_changes"), {{QStringLiteral("vehicle_id"), vehicle_id},
                                                      {QStringLiteral("date"), date},
                                                      {QStringLiteral("mileage"), mileage},
                                                      {QStringLiteral("next_change_km"), next_km}});
    }

    // Goes around the store's add methods, so only the given row is written.
    // DatabaseManager::add_vehicle, for one, would also assign a driver named in the record.
    qint64 insert(const QString &table, const Record &values)
    {
        const DbConnectionPtr connection = db->connect();
        return sql::insert_row(*connection, table, values);
    }

    // Readable in a failure message.
    static std::vector<std::string> lines(const QStringList &texts)
    {
        std::vector<std::string> result;
        for (const QString &text : texts) {
            result.push_back(text.toStdString());
        }
        return result;
    }

    // Description | date | subject | extra, for compact comparisons.
    static QStringList flatten(const QVector<UpcomingEvent> &events)
    {
        QStringList flat;
        for (const UpcomingEvent &event : events) {
            // An event belongs to a vehicle or to a driver. Both set and both missing fail alike,
            // because the two flags must differ.
            EXPECT_NE(event.vehicle.has_value(), event.driver.has_value()) << event.description.toStdString();
            flat.append(QStringList{event.description, event.date,
                                    event.vehicle ? *event.vehicle : text_or(event.driver), text_or(event.extra_info)}
                            .join(QStringLiteral(" | ")));
        }
        return flat;
    }

    // Type | date | category | amount | plate | description. Amounts are rounded to whole numbers,
    // so this form suits only whole test amounts.
    static QStringList flatten(const QVector<RecentOperation> &operations)
    {
        QStringList flat;
        for (const RecentOperation &op : operations) {
            flat.append(QStringList{op.type, op.date, op.category,
                                    op.amount ? QString::number(*op.amount, 'f', 0) : QStringLiteral("<null>"),
                                    text_or(op.license_plate), text_or(op.description)}
                            .join(QStringLiteral(" | ")));
        }
        return flat;
    }
};

TEST_F(AnalyticsStoreTest, EmptyDatabaseGivesZerosAndNoLists)
{
    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
    EXPECT_EQ(stats.total_income, 0.0);
    EXPECT_EQ(stats.total_expense, 0.0);
    EXPECT_EQ(stats.total_taxes, 0.0);
    EXPECT_EQ(stats.total_infrastructure, 0.0);
    EXPECT_EQ(stats.diesel_expense, 0.0);
    EXPECT_EQ(stats.total_profit, 0.0);
    // Without income there is nothing to divide by. The figure must be a plain 0, and NaN would
    // fail this comparison.
    EXPECT_EQ(stats.rentability, 0.0);
    EXPECT_EQ(stats.active_vehicles, 0);
    EXPECT_EQ(stats.events_today, 0);
    EXPECT_TRUE(db->get_upcoming_events().isEmpty());
    EXPECT_TRUE(db->get_recent_operations().isEmpty());
}

TEST_F(AnalyticsStoreTest, DashboardFiguresOfAPeriod)
{
    const qint64 inactive = add_vehicle(QStringLiteral("А001АА77"), {{QStringLiteral("is_active"), 0}});
    const QString diesel = QStringLiteral("Дизельное топливо");
    // Bounds are inclusive; the inactive vehicle's money still counts.
    add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-01"), 70000,
              {{QStringLiteral("vehicle_id"), inactive}});
    add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-31"), 30000,
              {{QStringLiteral("income_type"), QStringLiteral("Аренда ТС")}});
    add_money(QStringLiteral("expenses"), QStringLiteral("2024-03-10"), 45000, {{QStringLiteral("category"), diesel}});
    add_money(QStringLiteral("expenses"), QStringLiteral("2024-03-11"), 15000,
              {{QStringLiteral("vehicle_id"), inactive}});
    add_money(QStringLiteral("taxes"), QStringLiteral("2024-03-20"), 5000);
    add_infrastructure(QStringLiteral("2024-03-05"), 4000);
    add_infrastructure(QStringLiteral("2024-03-06"), 6000, QStringLiteral("salary"), QStringLiteral("Сторож"));
    // Outside the period on either side.
    for (const QString &date : {QStringLiteral("2024-02-29"), QStringLiteral("2024-04-01")}) {
        // A million per row is far above the real figures, so even one row let in from outside the
        // period spoils its sum.
        add_money(QStringLiteral("incomes"), date, 1e6);
        add_money(QStringLiteral("expenses"), date, 1e6, {{QStringLiteral("category"), diesel}});
        add_money(QStringLiteral("taxes"), date, 1e6);
        add_infrastructure(date, 1e6);
    }
    // Maintenance and equipment costs are no part of profit.
    insert(QStringLiteral("maintenance"), {{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                                           {QStringLiteral("vehicle_id"), inactive},
                                           {QStringLiteral("work_type"), QStringLiteral("ТО")},
                                           {QStringLiteral("work_cost"), 9000.0},
                                           {QStringLiteral("parts_cost"), 9000.0}});
    insert(QStringLiteral("equipment"),
           {{QStringLiteral("item_name"), QStringLiteral("Домкрат")}, {QStringLiteral("price"), 9000.0}});

    const DashboardStats stats = db->get_dashboard_stats(QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"));
    // Income is 70000 + 30000, expenses 45000 + 15000, infrastructure 4000 + 6000. Diesel is a
    // part of the expenses and is not subtracted again: 100000 - 60000 - 5000 - 10000 leaves a
    // profit of 25000, which is 25 percent of the income.
    EXPECT_DOUBLE_EQ(stats.total_income, 100000);
    EXPECT_DOUBLE_EQ(stats.total_expense, 60000);
    EXPECT_DOUBLE_EQ(stats.diesel_expense, 45000);
    EXPECT_DOUBLE_EQ(stats.total_taxes, 5000);
    EXPECT_DOUBLE_EQ(stats.total_infrastructure, 10000);
    EXPECT_DOUBLE_EQ(stats.total_profit, 25000);
    EXPECT_DOUBLE_EQ(stats.rentability, 25.0);
    // The only vehicle is inactive: it is not counted here, though its money was counted above.
    EXPECT_EQ(stats.active_vehicles, 0);
}

// Profitability is profit as a percentage of income, and it may be negative. The cases cover a
// zero income, a loss, and a period that no date can fall into.
TEST_F(AnalyticsStoreTest, ProfitAndProfitabilityCases)
{
    struct Case
    {
        const char *name;
        double income;
        double expense;
        double tax;
        QString start;
        QString end;
        double profit;
        double rentability;
    };
    // The loss is 30000 - 25000 - 15000 = -10000, about -33.3 percent of the income. With no
    // income the profit is still -5000 but the percentage is 0. With the bounds reversed no row
    // matches, so both figures are 0.
    const std::vector<Case> cases = {
        {"no income", 0, 5000, 0, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), -5000, 0},
        {"loss", 30000, 25000, 15000, QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), -10000,
         -10000.0 / 30000.0 * 100.0},
        {"start after end", 30000, 25000, 15000, QStringLiteral("2024-03-31"), QStringLiteral("2024-03-01"), 0, 0},
    };
    for (const Case &c : cases) {
        // The cases share one database, so the rows of the previous case must go or the sums would
        // add up.
        exec_sql(QStringLiteral("DELETE FROM incomes"));
        exec_sql(QStringLiteral("DELETE FROM expenses"));
        exec_sql(QStringLiteral("DELETE FROM taxes"));
        // A zero in the table means that no row is stored, not a row with the amount 0.
        if (c.income > 0) {
            add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-15"), c.income);
        }
        add_money(QStringLiteral("expenses"), QStringLiteral("2024-03-15"), c.expense);
        if (c.tax > 0) {
            add_money(QStringLiteral("taxes"), QStringLiteral("2024-03-15"), c.tax);
        }
        const DashboardStats stats = db->get_dashboard_stats(c.start, c.end);
        EXPECT_DOUBLE_EQ(stats.total_profit, c.profit) << c.name;
        // The percentage comes from a division, so it is compared with a tolerance.
        EXPECT_NEAR(stats.rentability, c.rentability, 1e-9) << c.name;
    }
}

TEST_F(AnalyticsStoreTest, EmptyBoundLeavesThatSideOpenInEverySum)
{
    const QString diesel = QStringLiteral("Дизельное топливо");
    for (const QString &date :
         {QStringLiteral("2024-02-29"), QStringLiteral("2024-03-15"), QStringLiteral("2024-04-01")}) {
        // Each source has its own power of ten, so a wrong total shows which one was miscounted.
        // One date contributes 1000 - 100 - 10 - 1 = 889 to the profit.
        add_money(QStringLiteral("incomes"), date, 1000);
        add_money(QStringLiteral("expenses"), date, 100, {{QStringLiteral("category"), diesel}});
        add_money(QStringLiteral("taxes"), date, 10);
        add_infrastructure(date, 1);
    }
    struct Case
    {
        QString start;
        QString end;
        // How many of the three dates lie within the bounds. From 2024-03-01 with no end there are
        // two, 2024-03-15 and 2024-04-01, so the income must be 2000 and the profit 1778.
        double rows;
    };
    const std::vector<Case> cases = {
        {QString(), QString(), 3},
        {QStringLiteral(""), QStringLiteral(""), 3},
        {QStringLiteral("2024-03-01"), QString(), 2},
        {QString(), QStringLiteral("2024-03-31"), 2},
        {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("from '" + c.start.toStdString() + "' to '" + c.end.toStdString() + "'");
        const DashboardStats stats = db->get_dashboard_stats(c.start, c.end);
        EXPECT_DOUBLE_EQ(stats.total_income, 1000 * c.rows);
        EXPECT_DOUBLE_EQ(stats.total_expense, 100 * c.rows);
        // Equal to all expenses here, since each one stored above is diesel.
        EXPECT_DOUBLE_EQ(stats.diesel_expense, 100 * c.rows);
        EXPECT_DOUBLE_EQ(stats.total_taxes, 10 * c.rows);
        EXPECT_DOUBLE_EQ(stats.total_infrastructure, 1 * c.rows);
        EXPECT_DOUBLE_EQ(stats.total_profit, 889 * c.rows);
    }
}

// A vehicle or driver with two documents ending on the same day is one event in the counter.
// Documents of the day before or after and those of inactive subjects are not counted.
TEST_F(AnalyticsStoreTest, EventsTodayCountsSubjectsNotDocuments)
{
    const QString today = QStringLiteral("2024-03-15");
    add_vehicle(QStringLiteral("А001АА77"),
                {{QStringLiteral("osago_date"), today}, {QStringLiteral("inspection_date"), today}});
    add_vehicle(QStringLiteral("В002ВВ77"), {{QStringLiteral("tachograph_date"), today}});
    add_vehicle(QStringLiteral("Е003ЕЕ77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-16")}});
    add_vehicle(QStringLiteral("К004КК77"), {{QStringLiteral("osago_date"), today}, {QStringLiteral("is_active"), 0}});
    add_driver(QStringLiteral("Иванов"),
               {{QStringLiteral("license_expiry_date"), today}, {QStringLiteral("medical_certificate_expiry"), today}});
    add_driver(QStringLiteral("Петров"),
               {{QStringLiteral("medical_certificate_expiry"), QStringLiteral("2024-03-14")}});
    add_driver(QStringLiteral("Сидоров"),
               {{QStringLiteral("license_expiry_date"), today}, {QStringLiteral("is_active"), 0}});

    // The period plays no part in the two counters, even an empty one.
    for (const auto &period : {std::pair{QStringLiteral("2024-01-01"), QStringLiteral("2024-01-31")},
                               std::pair{QStringLiteral("2024-12-31"), QStringLiteral("2024-01-01")}}) {
        const DashboardStats stats = db->get_dashboard_stats(period.first, period.second);
        // The first three vehicles; the fourth is inactive, and drivers do not count here.
        EXPECT_EQ(stats.active_vehicles, 3);
        // А001АА77 and Иванов count once each despite two documents, and В002ВВ77 makes three.
        EXPECT_EQ(stats.events_today, 3);
    }
}

// Both ends of the window belong to it. A document that ended yesterday is not upcoming and stays
// out of the list, whatever the number of days.
TEST_F(AnalyticsStoreTest, DocumentWindowRunsFromTodayToTodayPlusDays)
{
    // Pinned near midnight: today is still the local date.
    Clock::pin(QDateTime(QDate(2024, 3, 15), QTime(23, 59, 59)));
    add_vehicle(QStringLiteral("А001АА77"), {{QStringLiteral("osago_date"), QStringLiteral("2024-03-14")},
                                             {QStringLiteral("inspection_date"), QStringLiteral("2024-03-15")},
                                             {QStringLiteral("platon_device_date"), QStringLiteral("2024-03-22")},
                                             {QStringLiteral("tachograph_date"), QStringLiteral("2024-03-23")}});
    // Documents with a blank date give no event, not even in the widest window tried below.
    add_vehicle(QStringLiteral("В002ВВ77"),
                {{QStringLiteral("osago_date"), QString()}, {QStringLiteral("inspection_date"), QStringLiteral("")}});
    add_driver(QStringLiteral("Иванов"),
               {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-22")},
                {QStringLiteral("medical_certificate_expiry"), QStringLiteral("2024-03-23")}});
    add_driver(QStringLiteral("Петров"), {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-14")},
                                          {QStringLiteral("medical_certificate_expiry"), QStringLiteral("")}});

    // Without an argument the window is 7 days: 2024-03-22 is still in, 2024-03-23 is out.
    EXPECT_EQ(lines(flatten(db->get_upcoming_events())),
              lines((QStringList{QStringLiteral("ТС: Техосмотр | 2024-03-15 | А001АА77 | <null>"),
                                 QStringLiteral("ТС: Платон | 2024-03-22 | А001АА77 | <null>"),
                                 QStringLiteral("Водитель: ВУ | 2024-03-22 | Иванов | <null>")})));
    // One more day lets in the two documents of 2024-03-23, the tachograph and the medical
    // certificate: 3 + 2 = 5.
    EXPECT_EQ(flatten(db->get_upcoming_events(8)).size(), 5);
    EXPECT_EQ(lines(flatten(db->get_upcoming_events(0))),
              lines(QStringList{QStringLiteral("ТС: Техосмотр | 2024-03-15 | А001АА77 | <null>")}));
}

// Within the vehicles, and again within the drivers, events are sorted by date, then by kind of
// document, then by id. The names and plates are chosen so that alphabetical order would give
// another result.
TEST_F(AnalyticsStoreTest, DocumentEventsOrderedByDateKindAndId)
{
    const QString d16 = QStringLiteral("2024-03-16");
    const QString d18 = QStringLiteral("2024-03-18");
    add_vehicle(QStringLiteral("Х100ХХ77"), {{QStringLiteral("tachograph_date"), d16},
                                             {QStringLiteral("osago_date"), d18},
                                             {QStringLiteral("inspection_date"), d16}});
    add_vehicle(QStringLiteral("А200АА77"),
                {{QStringLiteral("osago_date"), d16}, {QStringLiteral("platon_device_date"), d16}});
    add_vehicle(QStringLiteral("В300ВВ77"), {{QStringLiteral("osago_date"), d16}, {QStringLiteral("is_active"), 0}});
    // Added last but due first, so the order of insertion cannot pass for the order by date.
    add_vehicle(QStringLiteral("Е400ЕЕ77"), {{QStringLiteral("inspection_date"), QStringLiteral("2024-03-15")}});
    // Drivers follow every vehicle document, even with earlier dates.
    add_driver(QStringLiteral("Яковлев"), {{QStringLiteral("medical_certificate_expiry"), QStringLiteral("2024-03-15")},
                                           {QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-15")}});
    add_driver(QStringLiteral("Антонов"), {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-15")}});
    add_driver(QStringLiteral("Борисов"), {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-15")},
                                           {QStringLiteral("is_active"), 0}});

    // On 2024-03-16 the insurance of the second vehicle precedes the inspection of the first, so
    // kind outranks id. Яковлев precedes Антонов with the same kind and date because his id is
    // lower, and his medical certificate comes after both licences.
    EXPECT_EQ(lines(flatten(db->get_upcoming_events())),
              lines((QStringList{QStringLiteral("ТС: Техосмотр | 2024-03-15 | Е400ЕЕ77 | <null>"),
                                 QStringLiteral("ТС: ОСАГО | 2024-03-16 | А200АА77 | <null>"),
                                 QStringLiteral("ТС: Техосмотр | 2024-03-16 | Х100ХХ77 | <null>"),
                                 QStringLiteral("ТС: Платон | 2024-03-16 | А200АА77 | <null>"),
                                 QStringLiteral("ТС: Калибровка тахографа | 2024-03-16 | Х100ХХ77 | <null>"),
                                 QStringLiteral("ТС: ОСАГО | 2024-03-18 | Х100ХХ77 | <null>"),
                                 QStringLiteral("Водитель: ВУ | 2024-03-15 | Яковлев | <null>"),
                                 QStringLiteral("Водитель: ВУ | 2024-03-15 | Антонов | <null>"),
                                 QStringLiteral("Водитель: Медсправка | 2024-03-15 | Яковлев | <null>")})));

    // Each carries its kind, which the overview paints by; none an oil status.
    const std::vector<DocumentKind> kinds = {
        DocumentKind::inspection,     DocumentKind::osago,          DocumentKind::inspection,
        DocumentKind::platon,         DocumentKind::tachograph,     DocumentKind::osago,
        DocumentKind::driver_license, DocumentKind::driver_license, DocumentKind::medical_certificate};
    std::vector<DocumentKind> carried;
    for (const UpcomingEvent &event : db->get_upcoming_events()) {
        // Must stop the test when empty, because the value is dereferenced below.
        ASSERT_TRUE(event.document.has_value()) << event.description.toStdString();
        EXPECT_FALSE(event.oil_status.has_value());
        carried.push_back(*event.document);
    }
    // The kinds run parallel to the lines expected above, so a change in that order has to be made
    // in both places.
    EXPECT_EQ(carried, kinds);
}

// An oil change is due at mileage + next_km, and the status depends on what is left until then: 0
// or less is overdue, up to 5000 km is soon, more is normal. The cases sit on the edges: exactly
// 0, 5000 and 5001 km left.
TEST_F(AnalyticsStoreTest, OilStatusBoundariesAndTexts)
{
    struct Case
    {
        QString plate;
        qlonglong current;
        qlonglong mileage;
        qlonglong next_km;
        QString expected;
        OilStatus status;
    };
    // For the third case 100000 + 38000 - 133000 = 5000, still "soon"; one kilometre less on the
    // clock gives 5001 and "normal". An oil event has no date, so the date field carries a word
    // for its urgency instead.
    const std::vector<Case> cases = {
        {QStringLiteral("А001АА77"), 250000, 200000, 38000,
         QStringLiteral("⚠️ ТС: Требуется замена масла | СРОЧНО | А001АА77 | "
                        "Пробег: 250000 км, план: 238000 км, перепробег: 12000 км"),
         OilStatus::overdue},
        {QStringLiteral("В002ВВ77"), 138000, 100000, 38000,
         QStringLiteral("⚠️ ТС: Требуется замена масла | СРОЧНО | В002ВВ77 | "
                        "Пробег: 138000 км, план: 138000 км, перепробег: 0 км"),
         OilStatus::overdue},
        {QStringLiteral("Е003ЕЕ77"), 133000, 100000, 38000,
         QStringLiteral("🔧 ТС: Скоро замена масла | Скоро | Е003ЕЕ77 | Осталось 5000 км"), OilStatus::soon},
        {QStringLiteral("К004КК77"), 132999, 100000, 38000,
         QStringLiteral("✅ ТС: Масло в норме | В норме | К004КК77 | До замены 5001 км"), OilStatus::normal},
        // Recorded above the current reading: still just the distance to go.
        {QStringLiteral("М005ММ77"), 90000, 100000, 38000,
         QStringLiteral("✅ ТС: Масло в норме | В норме | М005ММ77 | До замены 48000 км"), OilStatus::normal},
    };
    for (const Case &c : cases) {
        // Oil changes refer to vehicles, so they are deleted first. Clearing both leaves exactly
        // one event per case.
        exec_sql(QStringLiteral("DELETE FROM oil_changes"));
        exec_sql(QStringLiteral("DELETE FROM vehicles"));
        const qint64 id = add_vehicle(c.plate, {{QStringLiteral("current_mileage"), c.current}});
        add_oil_change(id, QStringLiteral("2024-01-10"), c.mileage, c.next_km);
        const QVector<UpcomingEvent> events = db->get_upcoming_events();
        EXPECT_EQ(lines(flatten(events)), lines(QStringList{c.expected})) << c.plate.toStdString();
        // The status travels as a value: colours and the alert's order read it, not the text.
        ASSERT_EQ(events.size(), 1);
        EXPECT_EQ(events.at(0).oil_status, c.status) << c.plate.toStdString();
        EXPECT_FALSE(events.at(0).document.has_value());
    }

    // The emoji are exact code points, each followed by one space.
    EXPECT_EQ(cases[0].expected.toUcs4().mid(0, 3), (QVector<uint>{0x26A0, 0xFE0F, 0x20}));
    EXPECT_EQ(cases[2].expected.toUcs4().mid(0, 2), (QVector<uint>{0x1F527, 0x20}));
    EXPECT_EQ(cases[3].expected.toUcs4().mid(0, 2), (QVector<uint>{0x2705, 0x20}));
}

TEST_F(AnalyticsStoreTest, LatestOilChangeIsChosenByDateThenFirstRecorded)
{
    // A later date counts even at a lower mileage.
    const qint64 by_date = add_vehicle(QStringLiteral("А001АА77"), {{QStringLiteral("current_mileage"), 200000}});
    add_oil_change(by_date, QStringLiteral("2024-03-01"), 200000);
    // This one counts, even though its date lies after the pinned day: 150000 + 38000 = 188000, so
    // a reading of 200000 is 12000 over. Choosing by the highest mileage would give 238000 and no
    // overrun.
    add_oil_change(by_date, QStringLiteral("2024-05-01"), 150000);
    add_oil_change(by_date, QStringLiteral("2023-12-01"), 199000);
    // Same latest date twice: the one recorded first counts.
    const qint64 tie = add_vehicle(QStringLiteral("В002ВВ77"), {{QStringLiteral("current_mileage"), 100000}});
    // This one counts: 90000 + 30000 - 100000 leaves 20000 km. The second record of the same date
    // would leave 29000.
    add_oil_change(tie, QStringLiteral("2024-02-01"), 90000, 30000);
    add_oil_change(tie, QStringLiteral("2024-02-01"), 99000, 30000);
    add_oil_change(tie, QStringLiteral("2024-01-01"), 50000, 30000);
    // These yield nothing: no reading, no oil change, removed.
    const qint64 no_reading =
        add_vehicle(QStringLiteral("Е003ЕЕ77"), {{QStringLiteral("current_mileage"), QVariant()}});
    add_oil_change(no_reading, QStringLiteral("2024-02-01"), 1000);
    add_vehicle(QStringLiteral("К004КК77"), {{QStringLiteral("current_mileage"), 500000}});
    const qint64 removed = add_vehicle(QStringLiteral("М005ММ77"),
                                       {{QStringLiteral("current_mileage"), 500000}, {QStringLiteral("is_active"), 0}});
    add_oil_change(removed, QStringLiteral("2024-02-01"), 1000);

    EXPECT_EQ(
        lines(flatten(db->get_upcoming_events())),
        lines((QStringList{
            QStringLiteral("⚠️ ТС: Требуется замена масла | СРОЧНО | А001АА77 | "
                           "Пробег: 200000 км, план: 188000 км, перепробег: 12000 км"),
            QStringLiteral("✅ ТС: Масло в норме | В норме | В002ВВ77 | До замены 20000 км")})));
}

// Oil events come after all documents, in the groups overdue, soon and normal. Overdue starts with
// the largest overrun, soon with the least distance left, and normal with the most distance left.
// Equal values keep the order in which the vehicles were added.
TEST_F(AnalyticsStoreTest, OilGroupsFollowDocumentsInTheirOwnOrders)
{
    // {current, due}: overrun 10, 30, 30, 0; remaining 4000, 1000, 1000; 9000, 20000, 9000.
    const std::vector<std::pair<qlonglong, qlonglong>> vehicles = {
        {100010, 100000}, {5000, 9000}, {0, 9000}, {100030, 100000}, {1000, 2000},
        {0, 20000},       {2000, 3000}, {0, 9000}, {100030, 100000}, {7, 7},
    };
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const qint64 id =
            add_vehicle(QStringLiteral("Т%1").arg(i + 1), {{QStringLiteral("current_mileage"), vehicles[i].first}});
        // With the oil changed at reading 0 the interval is itself the due reading, so the pairs
        // above can be read directly.
        add_oil_change(id, QStringLiteral("2024-01-01"), 0, vehicles[i].second);
    }
    add_driver(QStringLiteral("Иванов"), {{QStringLiteral("license_expiry_date"), QStringLiteral("2024-03-20")}});

    QStringList order;
    for (const UpcomingEvent &event : db->get_upcoming_events()) {
        // Subject and date field are enough here, since for oil the date field names the group.
        order.append(text_or(event.vehicle, text_or(event.driver)) + QLatin1Char(' ') + event.date);
    }
    // Т4 and Т9 are both 30 over and keep their order, then Т1 with 10, and Т10 with 0, which is
    // already overdue. Т5 and Т7 have 1000 left and Т2 has 4000. Among the normal ones Т6 with
    // 20000 precedes Т3 and Т8 with 9000.
    EXPECT_EQ(
        lines(order),
        lines((QStringList{QStringLiteral("Иванов 2024-03-20"), QStringLiteral("Т4 СРОЧНО"),
                           QStringLiteral("Т9 СРОЧНО"), QStringLiteral("Т1 СРОЧНО"), QStringLiteral("Т10 СРОЧНО"),
                           QStringLiteral("Т5 Скоро"), QStringLiteral("Т7 Скоро"), QStringLiteral("Т2 Скоро"),
                           QStringLiteral("Т6 В норме"), QStringLiteral("Т3 В норме"), QStringLiteral("Т8 В норме")})));
}

// Puts rows from each source on the same date, so the result shows both how each source fills the
// common fields and how the sources are ordered within a day.
TEST_F(AnalyticsStoreTest, RecentOperationsShapesEverySource)
{
    // The truck is inactive, yet its plate must still appear: past operations do not depend on the
    // vehicle being in use.
    const qint64 truck = add_vehicle(QStringLiteral("А001АА77"), {{QStringLiteral("is_active"), 0}});
    add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-10"), 100,
              {{QStringLiteral("vehicle_id"), truck}, {QStringLiteral("description"), QStringLiteral("рейс")}});
    // An income without a vehicle has a missing plate, shown as <null>. Taxes and infrastructure
    // costs give an empty plate instead, and the expected lines keep the two apart.
    add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-09"), 200);
    add_money(QStringLiteral("expenses"), QStringLiteral("2024-03-10"), 300,
              {{QStringLiteral("vehicle_id"), truck}, {QStringLiteral("category"), QStringLiteral("Автошины")}});
    add_money(QStringLiteral("taxes"), QStringLiteral("2024-03-10"), 400,
              {{QStringLiteral("description"), QStringLiteral("")}});
    // Infrastructure costs show the heading of their category type, not the item: "Уголь" does not
    // appear in the result. A type without a heading, like "other" below, is shown as stored.
    add_infrastructure(QStringLiteral("2024-03-10"), 500, QStringLiteral("purchase"), QStringLiteral("Уголь"));
    add_infrastructure(QStringLiteral("2024-03-10"), 600, QStringLiteral("salary"), QStringLiteral("Сторож"));
    add_infrastructure(QStringLiteral("2024-03-10"), 700, QStringLiteral("building"), QStringLiteral("Охрана"));
    add_infrastructure(QStringLiteral("2024-03-10"), 800, QStringLiteral("other"), QStringLiteral("Разное"));
    insert(QStringLiteral("maintenance"), {{QStringLiteral("date"), QStringLiteral("2024-03-10")},
                                           {QStringLiteral("vehicle_id"), truck},
                                           {QStringLiteral("work_type"), QStringLiteral("ТО-1")},
                                           {QStringLiteral("work_cost"), 1000.0},
                                           {QStringLiteral("parts_cost"), 500.0},
                                           {QStringLiteral("notes"), QStringLiteral("фильтры")}});
    // The amount of maintenance is work plus parts, 1000 + 500 = 1500 for the row above. Here the
    // parts cost is missing, and the whole amount is then missing too, not 1000.
    insert(QStringLiteral("maintenance"), {{QStringLiteral("date"), QStringLiteral("2024-03-11")},
                                           {QStringLiteral("vehicle_id"), truck},
                                           {QStringLiteral("work_type"), QStringLiteral("Ремонт")},
                                           {QStringLiteral("work_cost"), 1000.0},
                                           {QStringLiteral("parts_cost"), QVariant()}});

    // A cost whose cost item is gone is left out; only a file written
    // without foreign keys can hold one.
    {
        // SQLite by default checks foreign keys only on connections that ask for it, so this plain
        // one accepts a category that does not exist. The block closes it before the store reads.
        SQLite::Database raw(db->db_path().toStdString(), SQLite::OPEN_READWRITE);
        sql::execute(raw, QStringLiteral("INSERT INTO infrastructure_expenses (date, category_id, amount) "
                                         "VALUES ('2024-03-12', 99999, 900)"));
    }

    // The limit of 20 exceeds the ten rows expected, so a missing line is never due to the limit.
    // The cost without a category is dated 2024-03-12 and would come first if it were let in.
    // Within 2024-03-10 the order is income, expense, tax, infrastructure, maintenance.
    EXPECT_EQ(lines(flatten(db->get_recent_operations(20))),
              lines((QStringList{
                  QStringLiteral("Техобслуживание | 2024-03-11 | Ремонт | <null> | А001АА77 | <null>"),
                  QStringLiteral("Доход | 2024-03-10 | Наработка ТС | 100 | А001АА77 | рейс"),
                  QStringLiteral("Расход | 2024-03-10 | Автошины | 300 | А001АА77 | <null>"),
                  QStringLiteral("Налог | 2024-03-10 | НДС | 400 |  | "),
                  QStringLiteral("Инфраструктура | 2024-03-10 | Покупки на содержание ремонт | 500 |  | <null>"),
                  QStringLiteral("Инфраструктура | 2024-03-10 | Зарплата сотрудников | 600 |  | <null>"),
                  QStringLiteral("Инфраструктура | 2024-03-10 | Содержание зданий и территории | 700 |  | <null>"),
                  QStringLiteral("Инфраструктура | 2024-03-10 | other | 800 |  | <null>"),
                  QStringLiteral("Техобслуживание | 2024-03-10 | ТО-1 | 1500 | А001АА77 | фильтры"),
                  QStringLiteral("Доход | 2024-03-09 | Наработка ТС | 200 | <null> | <null>"),
              })));
}

TEST_F(AnalyticsStoreTest, RecentOperationsLimitEachSourceThenTheWhole)
{
    // Twenty incomes later than anything else fill the list on their own,
    // equal dates in the order stored.
    for (int i = 0; i < 20; ++i) {
        // Integer division puts two incomes on each date, from 2024-03-11 to 2024-03-20. The
        // amount 1000 + i records the order in which they were stored.
        add_money(QStringLiteral("incomes"), QStringLiteral("2024-03-%1").arg(11 + i / 2), 1000 + i);
    }
    add_money(QStringLiteral("taxes"), QStringLiteral("2024-03-10"), 5);
    add_money(QStringLiteral("expenses"), QStringLiteral("2024-03-01"), 6);

    const QVector<RecentOperation> fifteen = db->get_recent_operations(15);
    ASSERT_EQ(fifteen.size(), 15);
    // The dates run backwards but each pair runs forwards: 1018 and 1019 share the latest day. The
    // limit of 15 cuts through a pair, keeping 1004 and dropping 1005.
    const std::vector<int> expected = {1018, 1019, 1016, 1017, 1014, 1015, 1012, 1013,
                                       1010, 1011, 1008, 1009, 1006, 1007, 1004};
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(fifteen[i].type, QStringLiteral("Доход"));
        EXPECT_EQ(*fifteen[i].amount, expected[static_cast<std::size_t>(i)]) << i;
    }

    const QVector<RecentOperation> three = db->get_recent_operations(3);
    ASSERT_EQ(three.size(), 3);
    // The three are 1018, 1019 and 1016, so a small limit must pick the same leading rows as a
    // large one.
    EXPECT_EQ(*three.last().amount, 1016);
    const QVector<RecentOperation> all = db->get_recent_operations(100);
    // 20 incomes, one tax and one expense. The last two are older than the incomes, so they close
    // the list.
    ASSERT_EQ(all.size(), 22);
    EXPECT_EQ(all[20].type, QStringLiteral("Налог"));
    EXPECT_EQ(all[21].type, QStringLiteral("Расход"));
    EXPECT_EQ(all[0].kind, OperationKind::income);
    EXPECT_EQ(all[20].kind, OperationKind::tax);
    EXPECT_EQ(all[21].kind, OperationKind::expense);
    // Zero means no rows, not an absent limit.
    EXPECT_TRUE(db->get_recent_operations(0).isEmpty());
}

// The documents' table names columns the registers have, so every list built
// from it (events, expired documents, the register's columns, the import)
// reads real dates; each register keeps its documents in the events' order.
TEST_F(AnalyticsStoreTest, EveryDocumentKindNamesAColumnOfItsRegister)
{
    const DbConnectionPtr connection = db->connect();
    // A new kind of document has to be counted here and in the sizes for its register below.
    ASSERT_EQ(document_kinds().size(), 6);
    for (const DocumentKindInfo &info : document_kinds()) {
        EXPECT_TRUE(sql::table_columns(*connection, info.table).contains(info.column)) << info.column.toStdString();
        // Compares addresses, so the lookup by kind must return the table's own entry and not a
        // copy. It also fails if two entries share a kind, because the lookup can return only one
        // of them.
        EXPECT_EQ(&document_kind_info(info.kind), &info);
    }
    const QVector<DocumentKindInfo> vehicles = document_kinds_of(QStringLiteral("vehicles"));
    // Four for vehicles and two for drivers make up all six, so no entry belongs to another table.
    ASSERT_EQ(vehicles.size(), 4);
    EXPECT_EQ(vehicles.first().kind, DocumentKind::osago);
    EXPECT_EQ(vehicles.last().kind, DocumentKind::tachograph);
    EXPECT_EQ(document_kinds_of(QStringLiteral("drivers")).size(), 2);
}
