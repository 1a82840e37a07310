/*
 * Supplies the rows and the list of write operations that the lock and read-only tests share.
 * add_rows_for_writes fills a store with one row of each kind and returns two ids, which the
 * caller hands to every_kind_of_write. That returns named closures, each making one store call, to
 * be run in list order on a store of the caller's choice. Several closures address rows by the
 * fixed id 1, so they count on a new database filled once.
 */
#include "tests/reliability/store_writes.h"

#include "store/sql.h"

#include <SQLiteCpp/Database.h>

namespace {

Record vehicle(const QString &plate, qint64 driver_id)
{
    return {{QStringLiteral("license_plate"), plate},
            {QStringLiteral("brand"), QStringLiteral("КАМАЗ")},
            {QStringLiteral("model"), QStringLiteral("5490")},
            {QStringLiteral("driver_id"), driver_id}};
}

Record income(const QString &description)
{
    // Names no vehicle, so these incomes do not depend on the vehicle that the list deletes.
    return {{QStringLiteral("date"), QStringLiteral("2024-03-15")},
            {QStringLiteral("income_type"), QStringLiteral("Наработка ТС")},
            {QStringLiteral("amount"), 1000.0},
            {QStringLiteral("description"), description}};
}

} // namespace

std::pair<qint64, qint64> add_rows_for_writes(DatabaseManager &store)
{
    // The driver comes first because the vehicle's record carries the driver's id.
    store.add_driver({{QStringLiteral("full_name"), QStringLiteral("Иванов Иван")}});
    SQLite::Database connection = store.get_connection();
    // The id is read back as the highest one, which is the driver just added as long as nothing
    // else adds drivers in between.
    const qint64 driver_id = sql::query_value(connection, QStringLiteral("SELECT MAX(id) FROM drivers")).toLongLong();
    const qint64 vehicle_id = store.add_vehicle(vehicle(QStringLiteral("А001АА77"), driver_id));
    store.add_income(income(QStringLiteral("рейс")));
    store.add_equipment({{QStringLiteral("item_name"), QStringLiteral("Огнетушитель")}});
    store.add_calendar_note(QStringLiteral("2024-03-15"), QStringLiteral("заметка"));
    // Vehicle first, then driver, the same order as the parameters of every_kind_of_write; both
    // are qint64, so the compiler would not notice a swap.
    return {vehicle_id, driver_id};
}

std::vector<StoreWrite> every_kind_of_write(qint64 vehicle_id, qint64 driver_id)
{
    // The closures capture ids by value and take the store as an argument, so the list can outlive
    // this call and run on a store opened later. The names serve as trace text in failures.
    return {
        {"add_vehicle with a driver",
         [driver_id](DatabaseManager &s) {
             // A different plate from the А001АА77 added beforehand, so the two vehicles stay
             // distinct.
             s.add_vehicle(vehicle(QStringLiteral("В002ВВ77"), driver_id));
         }},
        {"update_vehicle",
         [vehicle_id](DatabaseManager &s) {
             s.update_vehicle(vehicle_id, {{QStringLiteral("current_mileage"), 1000}});
         }},
        {"delete_vehicle",
         [vehicle_id](DatabaseManager &s) {
             s.delete_vehicle(vehicle_id);
         }},
        {"add_driver",
         [](DatabaseManager &s) {
             s.add_driver({{QStringLiteral("full_name"), QStringLiteral("Петров")}});
         }},
        {"add_assignment",
         [vehicle_id, driver_id](DatabaseManager &s) {
             // A closed period, from 1 January to 1 February, for the driver and vehicle added
             // beforehand. When the whole list runs, delete_vehicle has already been applied to
             // that vehicle.
             s.add_assignment({{QStringLiteral("driver_id"), driver_id},
                               {QStringLiteral("vehicle_id"), vehicle_id},
                               {QStringLiteral("assignment_date"), QStringLiteral("2024-01-01")},
                               {QStringLiteral("unassignment_date"), QStringLiteral("2024-02-01")}});
         }},
        // These three read before they write: a deferred transaction would fail at once under another writer.
        {"update_assignment",
         [](DatabaseManager &s) {
             // Assignment 1 is the one created by adding the first vehicle with its driver. It has
             // to be changed before the next entry deletes it.
             s.update_assignment(1, {{QStringLiteral("notes"), QStringLiteral("правка")}});
         }},
        {"delete_assignment",
         [](DatabaseManager &s) {
             s.delete_assignment(1);
         }},
        {"delete_driver",
         [driver_id](DatabaseManager &s) {
             // Placed after the entries that use this driver's id, which still need the driver.
             s.delete_driver(driver_id);
         }},
        {"add_income",
         [](DatabaseManager &s) {
             s.add_income(income(QStringLiteral("новый")));
         }},
        {"update_income",
         [](DatabaseManager &s) {
             // Income 1 is the row added beforehand. It is changed in place, so the list as a
             // whole adds one income, for a total of 2.
             s.update_income(1, income(QStringLiteral("правка")));
         }},
        {"add_tax",
         [](DatabaseManager &s) {
             s.add_tax({{QStringLiteral("date"), QStringLiteral("2024-03-15")},
                        {QStringLiteral("tax_type"), QStringLiteral("НДС")},
                        {QStringLiteral("amount"), 10.0}});
         }},
        {"add_infrastructure_category",
         [](DatabaseManager &s) {
             s.add_infrastructure_category(QStringLiteral("purchase"), QStringLiteral("Скобы"));
         }},
        {"update_equipment",
         [](DatabaseManager &s) {
             // Equipment 1 is likewise updated before the following entry removes it.
             s.update_equipment(1, {{QStringLiteral("status"), QStringLiteral("Куплено")}});
         }},
        {"delete_equipment",
         [](DatabaseManager &s) {
             s.delete_equipment(1);
         }},
        {"add_calendar_note",
         [](DatabaseManager &s) {
             // Another day than the note added beforehand, which is for 15 March; the next entry
             // edits that earlier note by its id 1.
             s.add_calendar_note(QStringLiteral("2024-03-16"), QStringLiteral("ещё"));
         }},
        {"update_calendar_note",
         [](DatabaseManager &s) {
             s.update_calendar_note(1, QStringLiteral("правка"));
         }},
        {"save_company_info",
         [](DatabaseManager &s) {
             s.save_company_info({{QStringLiteral("short_name"), QStringLiteral("ООО Ромашка")}});
         }},
        {"set_setting",
         [](DatabaseManager &s) {
             // The lock test reads this value back. In the read-only test the setting is already
             // dark, so there even a write that changes nothing must be refused.
             s.set_setting(QStringLiteral("theme"), QStringLiteral("dark"));
         }},
    };
}
