#include "tests/reliability/file_snapshot.h"
#include "tests/reliability/lock_holder.h"
#include "tests/support/store_fixture.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <QElapsedTimer>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace {

// A second copy of the program (another process) writing the same file.
class StoreLockTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        db->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
        driver_id = scalar(QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
        vehicle_id = db->add_vehicle(vehicle(QStringLiteral("А001АА77")));
        db->add_equipment({{QStringLiteral("item_name"), QStringLiteral("Огнетушитель")}});
        db->add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("заметка"));
    }

    Record vehicle(const QString &plate) const
    {
        return {{QStringLiteral("license_plate"), plate},
                {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                {QStringLiteral("model"), QStringLiteral("5490")},
                {QStringLiteral("driver_id"), driver_id}};
    }

    static Record income(const QString &description)
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                {QStringLiteral("amount"), 1000.0},
                {QStringLiteral("description"), description}};
    }

    qlonglong count(const char *table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toLongLong(); }

    struct Operation
    {
        const char *name;
        std::function<void(DatabaseManager &)> run;
    };

    // One of every kind of write: immediate and deferred transactions, a
    // first statement that reads and one that writes.
    std::vector<Operation> writes() const
    {
        const qint64 vehicle = vehicle_id;
        const qint64 driver = driver_id;
        const auto plate = [this](const char *text) { return this->vehicle(QString::fromUtf8(text)); };
        return {
            {"add_vehicle with a driver", [plate](DatabaseManager &s) { s.add_vehicle(plate("В002ВВ77")); }},
            {"update_vehicle", [vehicle](DatabaseManager &s) {
                 s.update_vehicle(vehicle, {{QStringLiteral("current_mileage"), 1000}});
             }},
            {"add_driver", [](DatabaseManager &s) { s.add_driver({{QStringLiteral("full_name"), QStringLiteral("Петров")}}); }},
            {"add_assignment", [vehicle, driver](DatabaseManager &s) {
                 s.add_assignment({{QStringLiteral("driver_id"), driver},
                                   {QStringLiteral("vehicle_id"), vehicle},
                                   {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")},
                                   {QStringLiteral("unassignment_date"), QStringLiteral("2024-02-01")}});
             }},
            {"add_income", [](DatabaseManager &s) { s.add_income(income(QStringLiteral("новый"))); }},
            {"update_income", [](DatabaseManager &s) { s.update_income(1, income(QStringLiteral("правка"))); }},
            {"delete_expense", [](DatabaseManager &s) { s.delete_expense(1); }},
            {"add_tax", [](DatabaseManager &s) {
                 s.add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                            {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                            {QStringLiteral("amount"), 10.0}});
             }},
            {"add_infrastructure_category", [](DatabaseManager &s) {
                 s.add_infrastructure_category(QStringLiteral("purchase"), QStringLiteral("Скобы"));
             }},
            {"update_equipment", [](DatabaseManager &s) {
                 s.update_equipment(1, {{QStringLiteral("status"), QStringLiteral("Куплено")}});
             }},
            {"add_calendar_note", [](DatabaseManager &s) {
                 s.add_calendar_note(QStringLiteral("2024-03-16"), QStringLiteral("ещё"));
             }},
            {"update_calendar_note", [](DatabaseManager &s) { s.update_calendar_note(1, QStringLiteral("правка")); }},
            {"save_company_info", [](DatabaseManager &s) {
                 s.save_company_info({{QStringLiteral("short_name"), QStringLiteral("ООО Ромашка")}});
             }},
            {"set_setting", [](DatabaseManager &s) { s.set_setting(QStringLiteral("theme"), QStringLiteral("dark")); }},
        };
    }

    qint64 driver_id = 0;
    qint64 vehicle_id = 0;
};

// The busy error as SQLite reports it.
void expect_busy(const std::function<void()> &operation)
{
    try {
        operation();
        ADD_FAILURE() << "no error";
    } catch (const SQLite::Exception &error) {
        EXPECT_EQ(error.getErrorCode(), SQLITE_BUSY) << error.what();
        EXPECT_STREQ(error.what(), "database is locked");
    }
}

TEST_F(StoreLockTest, EveryWriteWaitsForAnotherProcessToLetGo)
{
    // The other writer lets go a second into the wait: an operation that does
    // not wait fails at once, one that waits goes through.
    for (const Operation &operation : writes()) {
        SCOPED_TRACE(operation.name);
        LockHolder other(db->db_path(), LockHolder::Kind::immediate);
        ASSERT_TRUE(other.holding());
        other.release_later(1000);
        EXPECT_NO_THROW(operation.run(*db));
        EXPECT_TRUE(other.release());
    }
    EXPECT_EQ(count("vehicles"), 2);
    EXPECT_EQ(count("incomes"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT value FROM settings WHERE key = 'theme'")).toString(),
              QStringLiteral("dark"));
    EXPECT_EQ(scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(StoreLockTest, WriteUnderAHeldLockFailsAsBusyAfterTheWaitAndWritesNothing)
{
    const std::vector<Operation> cases = {
        {"add_vehicle (immediate transaction, two tables)",
         [this](DatabaseManager &s) { s.add_vehicle(vehicle(QStringLiteral("В002ВВ77"))); }},
        {"add_income (first statement reads)", [](DatabaseManager &s) { s.add_income(income(QStringLiteral("x"))); }},
    };
    for (const Operation &operation : cases) {
        SCOPED_TRACE(operation.name);
        const FileSnapshot before = FileSnapshot::of(db->db_path());
        LockHolder other(db->db_path(), LockHolder::Kind::immediate);
        ASSERT_TRUE(other.holding());

        // Readers are not held up by a writer that has not committed.
        EXPECT_FALSE(db->get_all_vehicles().isEmpty());

        QElapsedTimer waited;
        waited.start();
        expect_busy([&] { operation.run(*db); });
        // The busy wait, not an immediate refusal (a lower bound only).
        EXPECT_GE(waited.elapsed(), 4000);

        EXPECT_TRUE(other.release());
        EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
        EXPECT_FALSE(QFileInfo::exists(db->db_path() + QStringLiteral("-journal")));

        // The same call, once the other process has gone, succeeds.
        EXPECT_NO_THROW(operation.run(*db));
    }
    EXPECT_EQ(count("vehicles"), 2);
    EXPECT_EQ(count("driver_vehicle_assignment"), 2);
    EXPECT_EQ(count("incomes"), 1);
}

TEST_F(StoreLockTest, ReadUnderAnExclusiveLockFailsAsBusyAfterTheWait)
{
    LockHolder other(db->db_path(), LockHolder::Kind::exclusive);
    ASSERT_TRUE(other.holding());
    QElapsedTimer waited;
    waited.start();
    expect_busy([&] { db->get_all_vehicles(); });
    EXPECT_GE(waited.elapsed(), 4000);
    EXPECT_TRUE(other.release());
    EXPECT_EQ(db->get_all_vehicles().size(), 1);
}

} // namespace
