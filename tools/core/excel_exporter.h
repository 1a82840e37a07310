#pragma once

#include "store/record.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class DatabaseManager;
class WorkbookWriter;

// Writes the snapshot workbook: the last month's summary, the vehicle and
// driver registers, and the latest 100 incomes, expenses, tax payments,
// infrastructure costs, maintenance entries and odometer readings, one sheet
// each; or the workbook of every income, expense, tax payment,
// infrastructure cost and maintenance entry of a period.
class ExcelExporter
{
public:
    // Called before each step with the number of steps done and the name
    // of the sheet about to be filled, and once more when all are done (with
    // an empty name).
    using Progress = std::function<void(int done, const QString &sheet)>;

    // One step per sheet, one for putting the file in place.
    static constexpr int step_count = 10;
    // Entries taken from each list of records.
    static constexpr int latest_entries = 100;
    // One step per sheet of the period's workbook, one for the file.
    static constexpr int period_step_count = 6;
    // A limit that takes every entry.
    static constexpr int all_entries = 2147483647;

    explicit ExcelExporter(const DatabaseManager &db);

    // Reads the store and writes the workbook to `path`. Throws on any
    // failure, leaving a file already at `path` untouched; a path naming the
    // database file itself is refused.
    void export_to(const QString &path, const Progress &progress = {}) const;

    // Every income, expense, tax payment, infrastructure cost and
    // maintenance entry dated within [start, end], one sheet each in the
    // snapshot's frame and columns, the period in each title; dates are date
    // cells and amounts numbers in the money look, so a spreadsheet sorts and
    // sums them. Fails as export_to does.
    void export_period_to(const QString &path, const QDate &start, const QDate &end,
                          const Progress &progress = {}) const;

private:
    void add_summary_data(WorkbookWriter &book, int sheet) const;
    void add_vehicles_data(WorkbookWriter &book, int sheet) const;
    void add_drivers_data(WorkbookWriter &book, int sheet) const;
    void add_incomes_data(WorkbookWriter &book, int sheet) const;
    void add_expenses_data(WorkbookWriter &book, int sheet) const;
    void add_taxes_data(WorkbookWriter &book, int sheet) const;
    void add_infrastructure_data(WorkbookWriter &book, int sheet) const;
    void add_maintenance_data(WorkbookWriter &book, int sheet) const;
    void add_readings_data(WorkbookWriter &book, int sheet) const;

    const DatabaseManager &db_;
};
