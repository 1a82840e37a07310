#pragma once

#include "store/record.h"

#include <QString>
#include <QStringList>

#include <functional>

class DatabaseManager;
class WorkbookWriter;

// Writes the snapshot workbook: the last month's summary, the vehicle and
// driver registers, and the latest 100 incomes, expenses, tax payments,
// infrastructure costs, maintenance entries and odometer readings, one sheet
// each.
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

    explicit ExcelExporter(const DatabaseManager &db);

    // Reads the store and writes the workbook to `path`. Throws on any
    // failure, leaving a file already at `path` untouched; a path naming the
    // database file itself is refused.
    void export_to(const QString &path, const Progress &progress = {}) const;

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
