/*
 * Adds one unknown key to an otherwise valid record for each add and update method of the store,
 * and expects std::invalid_argument with the database file unchanged. SetUp stores one row per
 * table from the same static records the writes use, so every update of id 1 has a row to hit. The
 * company is left out of SetUp on purpose of the test loop, which runs once without that row and
 * once with it. The closing queries check that no table was dropped and no row was added or
 * removed.
 */
#include "tests/reliability/file_snapshot.h"
#include "tests/support/store_fixture.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

class UnknownColumnTest : public StoreFixture
{
protected:
    // The order matters: the vehicle names driver 1, and the records after it name vehicle 1. The
    // ids are written as 1 because each row is the first of its table.
    void SetUp() override
    {
        StoreFixture::SetUp();
        db->add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
        db->add_vehicle(vehicle());
        db->add_assignment(assignment());
        db->add_income(income());
        db->add_expense(expense());
        db->add_tax(tax());
        db->add_infrastructure_expense(infrastructure_expense());
        db->add_maintenance(maintenance());
        db->add_oil_change(oil_change());
        db->add_equipment(equipment());
    }

    // With driver_id set, add_vehicle also writes an assignment for the driver, so a refusal has
    // to hold back two tables and not just one.
    static Record vehicle()
    {
        return {{QStringLiteral("license_plate"), QStringLiteral("В002ВВ77")},
                {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
                {QStringLiteral("model"), QStringLiteral("5490")},
                {QStringLiteral("driver_id"), 1}};
    }
    // The assignment ends on 2024-02-01, before the day on which add_vehicle dates its own
    // automatic one.
    static Record assignment()
    {
        return {{QStringLiteral("driver_id"), 1},
                {QStringLiteral("vehicle_id"), 1},
                {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")},
                {QStringLiteral("unassignment_date"), QStringLiteral("2024-02-01")}};
    }
    static Record income()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
                {QStringLiteral("amount"), 1.0}};
    }
    static Record expense()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("category"), QStringLiteral("Запчасти")},
                {QStringLiteral("amount"), 1.0}};
    }
    static Record tax()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                {QStringLiteral("amount"), 1.0}};
    }
    // Nothing in this class adds a category, so the record counts on id 1 being there once the
    // base SetUp has run.
    static Record infrastructure_expense()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("category_id"), 1},
                {QStringLiteral("amount"), 1.0}};
    }
    static Record maintenance()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("vehicle_id"), 1},
                {QStringLiteral("work_type"), QStringLiteral("ТО-1")}};
    }
    static Record oil_change()
    {
        return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                {QStringLiteral("vehicle_id"), 1},
                {QStringLiteral("mileage"), 1000},
                {QStringLiteral("next_change_km"), 38000}};
    }
    static Record equipment() { return {{QStringLiteral("item_name"), QStringLiteral("Огнетушитель")}}; }
    static Record company() { return {{QStringLiteral("short_name"), QStringLiteral("ООО Ромашка")}}; }

    // One store method with a record it would accept as it stands. The added key is then the only
    // ground for a refusal.
    struct Write
    {
        const char *name;
        Record values;
        std::function<void(DatabaseManager &, const Record &)> run;
    };

    // A new store method that takes a Record is covered only once it has an entry here. The
    // lambdas capture nothing; updates aim at id 1, the row from SetUp.
    static std::vector<Write> writes()
    {
        using S = DatabaseManager;
        return {
            {"add_vehicle", vehicle(),
             [](S &s, const Record &v) {
                 s.add_vehicle(v);
             }},
            {"update_vehicle", vehicle(),
             [](S &s, const Record &v) {
                 s.update_vehicle(1, v);
             }},
            {"add_driver",
             {{QStringLiteral("full_name"), QStringLiteral("Петров")}},
             [](S &s, const Record &v) {
                 s.add_driver(v);
             }},
            {"update_driver",
             {{QStringLiteral("full_name"), QStringLiteral("Петров")}},
             [](S &s, const Record &v) {
                 s.update_driver(1, v);
             }},
            {"add_assignment", assignment(),
             [](S &s, const Record &v) {
                 s.add_assignment(v);
             }},
            {"update_assignment", assignment(),
             [](S &s, const Record &v) {
                 s.update_assignment(1, v);
             }},
            {"add_income", income(),
             [](S &s, const Record &v) {
                 s.add_income(v);
             }},
            {"update_income", income(),
             [](S &s, const Record &v) {
                 s.update_income(1, v);
             }},
            {"add_expense", expense(),
             [](S &s, const Record &v) {
                 s.add_expense(v);
             }},
            {"update_expense", expense(),
             [](S &s, const Record &v) {
                 s.update_expense(1, v);
             }},
            {"add_tax", tax(),
             [](S &s, const Record &v) {
                 s.add_tax(v);
             }},
            {"update_tax", tax(),
             [](S &s, const Record &v) {
                 s.update_tax(1, v);
             }},
            {"add_infrastructure_expense", infrastructure_expense(),
             [](S &s, const Record &v) {
                 s.add_infrastructure_expense(v);
             }},
            {"update_infrastructure_expense", infrastructure_expense(),
             [](S &s, const Record &v) {
                 s.update_infrastructure_expense(1, v);
             }},
            {"add_maintenance", maintenance(),
             [](S &s, const Record &v) {
                 s.add_maintenance(v);
             }},
            {"update_maintenance", maintenance(),
             [](S &s, const Record &v) {
                 s.update_maintenance(1, v);
             }},
            {"add_oil_change", oil_change(),
             [](S &s, const Record &v) {
                 s.add_oil_change(v);
             }},
            {"update_oil_change", oil_change(),
             [](S &s, const Record &v) {
                 s.update_oil_change(1, v);
             }},
            {"add_equipment", equipment(),
             [](S &s, const Record &v) {
                 s.add_equipment(v);
             }},
            {"update_equipment", equipment(),
             [](S &s, const Record &v) {
                 s.update_equipment(1, v);
             }},
            {"save_company_info", company(),
             [](S &s, const Record &v) {
                 s.save_company_info(v);
             }},
        };
    }
};

TEST_F(UnknownColumnTest, WriteMapNamingAnUnknownColumnIsRefusedAndNothingIsWritten)
{
    // The first four would change the meaning of a statement if pasted into it: they end a SET
    // clause, close a quoted name, close an INSERT's column list, or pass as a fragment built from
    // real column names. "no_such_column" is well formed and merely absent from the tables.
    const QStringList keys = {
        QStringLiteral("license_plate = 'x'; DROP TABLE vehicles; --"),
        QStringLiteral("brand\" = 'x', \"model"),
        QStringLiteral("id) VALUES (1); DELETE FROM incomes; --"),
        QStringLiteral("date = date, amount"),
        QStringLiteral("no_such_column"),
        QString(),
    };
    // The pass without a company must come first, because the row saved in the second pass stays.
    for (const bool company_exists : {false, true}) {
        if (company_exists) {
            db->save_company_info(company());
        }
        ASSERT_TRUE(FileSnapshot::age(db->db_path()));
        // Taken after the company is saved, so that this permitted write does not count as a
        // change.
        const FileSnapshot before = FileSnapshot::of(db->db_path());
        for (const Write &write : writes()) {
            for (const QString &key : keys) {
                SCOPED_TRACE(std::string(write.name) + " with key \"" + key.toStdString() + "\"");
                // A fresh copy for each key, so that a record never carries more than one unknown
                // column.
                Record values = write.values;
                values.insert(key, QStringLiteral("x"));
                // Runs 21 writes with 6 keys, 126 times per pass. SQLite::Exception is a
                // std::runtime_error, so an error raised by SQLite itself does not pass here: the
                // store must refuse the name on its own.
                EXPECT_THROW(write.run(*db, values), std::invalid_argument);
            }
        }
        // Compared once after the whole pass, so a difference here does not tell which write
        // caused it.
        EXPECT_EQ(FileSnapshot::of(db->db_path()), before);
    }
    // The name filter leaves out SQLite's internal tables, such as sqlite_sequence.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND name NOT LIKE 'sqlite%'"))
                  .toLongLong(),
              16); // the fourteen, the import journal and the odometer readings
    // SetUp stored one vehicle and one income: 2 would mean that a refused add got through, 0 that
    // a DELETE ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM vehicles")).toLongLong(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM incomes")).toLongLong(), 1);
}

} // namespace
