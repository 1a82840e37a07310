#pragma once

#include "domain/import_values.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// What a CSV file to import can hold, and the fields of each kind: the
// table they go to, how each field's text is read, the column titles that
// suggest it, and which fields tell one record from another.
enum class ImportKind
{
    incomes,
    expenses,
    taxes,
    infrastructure,
    maintenance,
    vehicles,
    drivers,
    fuel, // fuel-card statements: fill-ups stored as fuel expenses
};

enum class ImportFieldType
{
    date,         // a day, stored as YYYY-MM-DD
    money,        // an amount within the forms' bounds for money
    service_cost, // a maintenance cost, 0 up to the form's bound
    mileage,      // a whole number of km
    year,         // a year of manufacture
    text,         // trimmed text
    vehicle,      // a registered vehicle, found by its plate: stored as its id
    plate,        // a vehicle's own plate
    vin,          // a VIN
    phone,        // a telephone number
    cost_kind,    // the kind of an infrastructure cost, by name or code
    cost_item,    // an infrastructure cost item, stored as its id
    litres,       // a quantity of fuel, two decimals
    unit_price,   // a price per litre: gives the amount where the file has none, not stored
};

struct ImportField
{
    QString column; // the table's column; cost_kind has none of its own
    QString title;  // as the window names it
    ImportFieldType type;
    bool required;
    // Column titles that suggest the field, the program's own first.
    QStringList header_titles;
    // For a date: the century a two-digit year takes.
    import_values::DateSense date_sense = import_values::DateSense::any;
};

struct ImportKindInfo
{
    ImportKind kind;
    QString title;       // "Доходы"
    QString table;       // "incomes"
    QString sheet_title; // the first row of the kind's exported sheet, "ДОХОДЫ"
    QVector<ImportField> fields;
    // The columns that make two records the same one.
    QStringList duplicate_columns;
    // Columns every record of the kind gets, whatever the file holds.
    QVector<std::pair<QString, QString>> fixed_values = {};
};

namespace import_kinds {

// Every kind, in the order the window offers them.
const QVector<ImportKindInfo> &all();
const ImportKindInfo &info(ImportKind kind);
// The kinds whose records an import can take back, by table.
bool is_import_table(const QString &table);

// A column title as compared with the known titles: lower case, "ё" as "е",
// letters and digits only ("Гос. номер" and "Госномер" are one title).
QString title_key(const QString &title);

} // namespace import_kinds
