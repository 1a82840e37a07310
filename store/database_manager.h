#pragma once

#include "store/assignment_listing.h"
#include "store/dashboard_stats.h"
#include "store/db_connection.h"
#include "store/expired_document.h"
#include "store/fuel_anomaly.h"
#include "store/import_batch.h"
#include "store/ledger_total.h"
#include "store/profitability_report.h"
#include "store/recent_operation.h"
#include "store/record.h"
#include "store/record_key_hash.h"
#include "store/salary_report.h"
#include "store/salary_result.h"
#include "store/server_address.h"
#include "store/upcoming_event.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

class ChangeListener;
class Engine;

using OptionalText = std::optional<QString>;
using OptionalId = std::optional<qint64>;
// Rows stored so far and all of them; false cancels.
using ImportProgress = std::function<bool(int done, int total)>;
// Hands the store one chunk of an import's records (rows and the cost items
// they add first, numbered on from the chunks before).
using ImportChunkWriter = std::function<void(const ImportBatch &chunk)>;
// Produces an import's chunks through the writer; false cancels the import.
using ImportProducer = std::function<bool(const ImportChunkWriter &write)>;

// The one way into the data: the database file, or a database on a
// PostgreSQL server (engine.h). Every operation takes its own connection,
// runs in at most one transaction, commits, and lets the connection go on
// every path. Errors are never caught here: they reach the caller as
// exceptions (SQLite::Exception carries the engine's message and, for what
// both engines share, SQLite's result code; a write map naming a column the
// table does not have raises std::invalid_argument).
//
// The implementation is split by area: database_manager.cpp (connection,
// schema, settings), fleet_store.cpp, money_store.cpp,
// infrastructure_store.cpp, service_store.cpp, analytics_store.cpp, odometer_store.cpp,
// profitability_store.cpp, salary_store.cpp and notes_store.cpp.
class DatabaseManager
{
public:
    // Creates the data folders, the database file, the tables and the
    // default rows under `data_folder` (DataFolder::path() by default).
    explicit DatabaseManager(const QString &data_folder = QString());
    // The same on a database server: the data folder keeps the backups,
    // exports and logs; the database on the server is set up when empty.
    DatabaseManager(const QString &data_folder, const ServerAddress &server);
    ~DatabaseManager();

    DatabaseManager(const DatabaseManager &) = delete;
    DatabaseManager &operator=(const DatabaseManager &) = delete;

    const QStringList &directories() const { return directories_; }
    const QString &db_path() const { return db_path_; }

    // Opens a connection to the file: foreign keys on, 5-second busy wait.
    // The caller owns it; it closes (rolling back anything uncommitted) when
    // destroyed. Only for the file's own tools: on a server it throws
    // std::logic_error.
    SQLite::Database get_connection() const;
    // A connection of either engine, through the seam (db_connection.h).
    DbConnectionPtr connect() const;
    // What is open: the file's path or "сервер host/database".
    QString data_description() const;
    bool is_server() const;
    // A listener for the changes committed on the server, on a connection of
    // its own (change_listener.h; change_listener.cpp defines this and
    // other_workstations); nothing on the file, which has one user. Throws
    // StoreError when the server cannot be reached.
    std::unique_ptr<ChangeListener> listen_for_changes() const;
    // The other sessions on the server's database (other workstations, or any
    // other program), each as "user (address), с HH:MM"; none on the file.
    QStringList other_workstations() const;
    // The server's address (without a password unless one was given), or nothing for the file.
    std::optional<ServerAddress> server_address() const;

    // ---- settings
    OptionalText get_setting(const QString &key, const OptionalText &default_value = std::nullopt) const;
    void set_setting(const QString &key, const QString &value);
    // Writes every (key, value) in one transaction: all of them or, on a
    // failure, none.
    void set_settings(const QVector<std::pair<QString, QString>> &values);

    // Every update_* returns false when no row has the id (removed meanwhile,
    // perhaps by a second copy of the program); nothing is written then.
    // Every delete_* given the `read_version` the caller listed (a shared
    // database's records carry one in row_version; the file's none) removes
    // only that version of the record, or throws StoreError record_changed
    // or record_deleted (sql::check_version) and removes nothing.

    // ---- fleet: vehicles, drivers, assignments
    qint64 add_vehicle(const Record &values);
    RecordList get_all_vehicles() const;
    OptionalRecord get_vehicle_by_id(qint64 vehicle_id) const;
    bool update_vehicle(qint64 vehicle_id, const Record &values);
    void delete_vehicle(qint64 vehicle_id, const QVariant &read_version = QVariant());
    // The removed vehicles, by plate; and one brought back into the register
    // with all it refers to (false when no removed vehicle has the id).
    RecordList get_removed_vehicles() const;
    bool restore_vehicle(qint64 vehicle_id);

    void add_driver(const Record &values);
    RecordList get_all_drivers() const;
    OptionalRecord get_driver_by_id(qint64 driver_id) const;
    bool update_driver(qint64 driver_id, const Record &values);
    void delete_driver(qint64 driver_id, const QVariant &read_version = QVariant());
    RecordList get_removed_drivers() const;
    bool restore_driver(qint64 driver_id);

    void add_assignment(const Record &values);
    RecordList get_assignments() const;
    // The same rows, in the same order, as the texts the history lists.
    QVector<AssignmentListing> get_assignment_listing() const;
    OptionalRecord get_assignment_by_id(qint64 assignment_id) const;
    bool update_assignment(qint64 assignment_id, const Record &values);
    void delete_assignment(qint64 assignment_id, const QVariant &read_version = QVariant());

    // ---- money: incomes, expenses, taxes and their category lists
    void add_income(const Record &values);
    RecordList get_incomes(const OptionalText &start_date = std::nullopt, const OptionalText &end_date = std::nullopt,
                           const OptionalId &vehicle_id = std::nullopt, const OptionalText &category = std::nullopt,
                           int limit = 20) const;
    // How many incomes the filters of get_incomes match, unlimited.
    qint64 count_incomes(const OptionalText &start_date, const OptionalText &end_date, const OptionalId &vehicle_id,
                         const OptionalText &category) const;
    RecordList get_incomes_summary(const OptionalText &start_date = std::nullopt,
                                   const OptionalText &end_date = std::nullopt) const;
    OptionalRecord get_income_by_id(qint64 income_id) const;
    bool update_income(qint64 income_id, const Record &values);
    void delete_income(qint64 income_id, const QVariant &read_version = QVariant());
    QStringList get_income_categories() const;
    QStringList get_income_categories_with_all() const;

    void add_expense(const Record &values);
    // An expense whose `odometer` (with a vehicle) is recorded as a reading;
    // with `update_current_mileage` the vehicle's current mileage becomes it.
    void add_fuel_expense(const Record &values, bool update_current_mileage);
    RecordList get_expenses(const OptionalText &start_date = std::nullopt, const OptionalText &end_date = std::nullopt,
                            const OptionalId &vehicle_id = std::nullopt, const OptionalText &category = std::nullopt,
                            int limit = 20) const;
    qint64 count_expenses(const OptionalText &start_date, const OptionalText &end_date, const OptionalId &vehicle_id,
                          const OptionalText &category) const;
    // The count and the sum of every expense the filters of get_expenses match.
    LedgerTotal get_expenses_total(const OptionalText &start_date, const OptionalText &end_date,
                                   const OptionalId &vehicle_id, const OptionalText &category) const;
    OptionalRecord get_expense_by_id(qint64 expense_id) const;
    bool update_expense(qint64 expense_id, const Record &values);
    bool update_fuel_expense(qint64 expense_id, const Record &values, bool update_current_mileage);
    void delete_expense(qint64 expense_id, const QVariant &read_version = QVariant());
    QStringList get_expense_categories() const;
    QStringList get_expense_categories_with_all() const;
    // An empty bound leaves that side of the range open.
    double get_diesel_expense(const QString &start_date, const QString &end_date) const;

    void add_tax(const Record &values);
    RecordList get_taxes(const OptionalText &start_date = std::nullopt, const OptionalText &end_date = std::nullopt,
                         int limit = 100) const;
    qint64 count_taxes(const OptionalText &start_date, const OptionalText &end_date) const;
    LedgerTotal get_taxes_total(const OptionalText &start_date, const OptionalText &end_date) const;
    double get_taxes_sum(const OptionalText &start_date = std::nullopt,
                         const OptionalText &end_date = std::nullopt) const;
    OptionalRecord get_tax_by_id(qint64 tax_id) const;
    bool update_tax(qint64 tax_id, const Record &values);
    void delete_tax(qint64 tax_id, const QVariant &read_version = QVariant());
    QStringList get_tax_categories() const;

    // ---- infrastructure
    QString get_category_type_display_name(const QString &code) const;
    OptionalId add_infrastructure_category(const QString &category_type, const QString &name);
    RecordList get_infrastructure_categories_by_type(const QString &category_type) const;
    void add_infrastructure_expense(const Record &values);
    RecordList get_infrastructure_expenses(const OptionalText &start_date = std::nullopt,
                                           const OptionalText &end_date = std::nullopt,
                                           const OptionalText &category_type = std::nullopt, int limit = 1000) const;
    qint64 count_infrastructure_expenses(const OptionalText &start_date, const OptionalText &end_date,
                                         const OptionalText &category_type) const;
    OptionalRecord get_infrastructure_expense_by_id(qint64 expense_id) const;
    bool update_infrastructure_expense(qint64 expense_id, const Record &values);
    void delete_infrastructure_expense(qint64 expense_id, const QVariant &read_version = QVariant());
    double get_infrastructure_total(const OptionalText &start_date = std::nullopt,
                                    const OptionalText &end_date = std::nullopt) const;

    // ---- service: maintenance, oil changes, equipment
    void add_maintenance(const Record &values);
    RecordList get_maintenance(const OptionalId &vehicle_id = std::nullopt,
                               const OptionalText &work_type = std::nullopt, int limit = 100) const;
    qint64 count_maintenance(const OptionalId &vehicle_id, const OptionalText &work_type) const;
    OptionalRecord get_maintenance_by_id(qint64 maintenance_id) const;
    bool update_maintenance(qint64 maintenance_id, const Record &values);
    void delete_maintenance(qint64 maintenance_id, const QVariant &read_version = QVariant());
    QStringList get_maintenance_work_types() const;

    void add_oil_change(const Record &values);
    RecordList get_oil_changes(const OptionalId &vehicle_id = std::nullopt, int limit = 100) const;
    qint64 count_oil_changes(const OptionalId &vehicle_id) const;
    OptionalRecord get_oil_change_by_id(qint64 oil_change_id) const;
    bool update_oil_change(qint64 oil_change_id, const Record &values);
    void delete_oil_change(qint64 oil_change_id, const QVariant &read_version = QVariant());

    void add_equipment(const Record &values);
    RecordList get_equipment(const OptionalText &status = std::nullopt, const OptionalId &vehicle_id = std::nullopt,
                             const OptionalText &category = std::nullopt) const;
    OptionalRecord get_equipment_by_id(qint64 equipment_id) const;
    bool update_equipment(qint64 equipment_id, const Record &values);
    void delete_equipment(qint64 equipment_id, const QVariant &read_version = QVariant());
    QStringList get_equipment_categories() const;

    // ---- dashboard analytics
    // Every sum treats an empty bound as open on that side.
    DashboardStats get_dashboard_stats(const QString &start_date, const QString &end_date) const;
    QVector<UpcomingEvent> get_upcoming_events(int days = 7) const;
    // The documents of active vehicles, then of active drivers, whose date is
    // before today: the oldest first.
    QVector<ExpiredDocument> get_expired_documents() const;
    QVector<RecentOperation> get_recent_operations(int limit = 10) const;

    // ---- odometer readings and fuel
    // The readings of one vehicle (or of every one), by plate, then date and order of entry.
    RecordList get_odometer_readings(const OptionalId &vehicle_id = std::nullopt) const;
    // The `limit` readings with the latest dates, of every vehicle, newest first.
    RecordList get_latest_odometer_readings(int limit) const;
    // The active vehicles whose consumption of the last 30 days is well above
    // their usual one (fuel_economy::fuel_anomaly), by plate.
    QVector<FuelAnomaly> get_fuel_anomalies() const;

    // ---- profitability per vehicle
    // Bounds as in get_dashboard_stats; the totals of the report equal its sums.
    ProfitabilityReport get_vehicle_profitability(const QString &start_date, const QString &end_date) const;
    // Every month from the start's to the end's (both dates required); the
    // first and last month count only the days within the bounds.
    MonthlyProfitability get_monthly_profitability(const QString &start_date, const QString &end_date) const;
    // Both at once, in one pass over the incomes and one over the expenses
    // of the two periods together: the report for `start_date`–`end_date`,
    // the months for `chart_start`–`chart_end`.
    ProfitabilityFigures get_profitability(const QString &start_date, const QString &end_date,
                                           const QString &chart_start, const QString &chart_end) const;

    // ---- driver salary
    SalaryResult calculate_driver_salary(qint64 driver_id, const QString &start_date, const QString &end_date) const;
    SalaryReport calculate_all_drivers_salary(const QString &start_date, const QString &end_date) const;

    // ---- calendar notes and company details
    void add_calendar_note(const QString &date, const QString &note);
    RecordList get_calendar_notes(const QString &date) const;
    // The days from `first_day` to `last_day` (YYYY-MM-DD) that have notes, in order.
    QStringList get_calendar_note_dates(const QString &first_day, const QString &last_day) const;
    // With `read_version`, only that version of the note is written
    // (sql::check_version); without, false when the note is gone.
    bool update_calendar_note(qint64 note_id, const QString &note, const QVariant &read_version = QVariant());
    void delete_calendar_note(qint64 note_id, const QVariant &read_version = QVariant());
    Record get_company_info() const;
    // `fields` with row_version (the version the details were read at, 0 for
    // none read on a server) are written only over those details: StoreError
    // record_changed when another user saved them since.
    void save_company_info(const Record &fields);

    // ---- import from CSV
    // The named columns of every row of `table` (also removed vehicles and drivers).
    RecordList get_columns(const QString &table, const QStringList &columns) const;
    // The same as lists of values in the order of `columns`, of the rows
    // dated from `from_date` to `to_date` (both empty: every row).
    QVector<QVariantList> get_column_values(const QString &table, const QStringList &columns,
                                            const QString &from_date = QString(),
                                            const QString &to_date = QString()) const;
    // The rows dated from `from_date` to `to_date` (both empty: every row), each as one text: the
    // values of `columns` joined by U+001F, those of `kopeck_columns` in
    // whole kopecks, a null as the empty text.
    QSet<QString> get_record_keys(const QString &table, const QStringList &columns, const QStringList &kopeck_columns,
                                  const QString &from_date, const QString &to_date) const;
    // The same keys as digests by `hash` (record_key_hash.h): what a register of
    // years is checked against first, without a text per stored row.
    QSet<quint64> get_record_key_hashes(const QString &table, const QStringList &columns,
                                        const QStringList &kopeck_columns, const QString &from_date,
                                        const QString &to_date, RecordKeyHash hash) const;
    // The same two of the rows dated on one of `dates` (YYYY-MM-DD) and on no
    // other, for the dates of a file of any span: a few statements of up to
    // a few hundred bound dates each.
    QSet<QString> get_record_keys_on(const QString &table, const QStringList &columns,
                                     const QStringList &kopeck_columns, const QStringList &dates) const;
    // The digests in no order, one per row: a register of years is read
    // into a plain array, not a set of nodes.
    std::vector<quint64> get_record_key_hashes_on(const QString &table, const QStringList &columns,
                                                  const QStringList &kopeck_columns, const QStringList &dates,
                                                  RecordKeyHash hash) const;
    // Stores the batch and notes each record in the import journal, all in
    // one transaction. The number stored, or nothing when cancelled: then
    // nothing is stored.
    // With `checked_at` (the journal's mark taken before the rows were
    // checked), ImportOvertakenError when another import or an undo was
    // committed since: then nothing is stored.
    std::optional<int> import_records(const ImportBatch &batch, const ImportProgress &progress = {},
                                      const std::optional<ImportJournalMark> &checked_at = std::nullopt);
    // The same for an import too large to hold: `produce` hands the records
    // over in chunks, all stored in the one transaction or none (when it
    // returns false or throws). Nothing is read through other connections
    // meanwhile. The number of records stored, or nothing when cancelled.
    std::optional<int> import_streamed(const QString &table, const QString &file_name, const ImportProducer &produce,
                                       const std::optional<ImportJournalMark> &checked_at = std::nullopt);
    // The import journal's mark now, taken before an import's check.
    ImportJournalMark import_journal_mark() const;
    // How many records of the last import are still there (0: nothing to undo).
    // The last import is the newest one with records still there.
    int count_last_import() const;
    // Those of them changed since the import (plates, names, "запись от
    // 25.01.2026"), for the question before the undo.
    QStringList changed_since_last_import() const;
    // Takes those records back (vehicles and drivers as their delete does),
    // and the cost items it added that nothing else uses, and forgets the
    // import; returns the number of records.
    int undo_last_import();

    // Creates what is missing (tables, settings keys, default cost items),
    // runs the upgrade steps after the file's version (schema_upgrade.h) and
    // changes nothing else. Refuses, unchanged, a file of a newer version and
    // a file that holds tables but none of the program's. Run by the
    // constructor, and again after the file's content was replaced by an
    // older copy.
    void init_database();

private:
    double salary_percentage() const;
    void make_directories(const QString &data_folder);

    QStringList directories_;
    QString db_path_;
    std::shared_ptr<Engine> engine_;
};
