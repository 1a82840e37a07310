#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

// The database layout and its default rows, written at every start when
// missing and never overwritten.
namespace schema {

struct Table
{
    QString name;
    QString create_sql;
};

// The fourteen tables, in creation order.
const QVector<Table> &tables();

struct Index
{
    QString name;
    QString create_sql;
};

// The plain indexes the screens' queries need (the first upgrade step).
// They change no table, key or constraint: a file without them means the same.
const QVector<Index> &indexes();

// The journal of the records each CSV import added (upgrade step 2).
const Table &import_journal();

// The odometer readings (upgrade step 3), with the indexes their reads and
// the fuel reads need (the last on expenses, made after its litres column).
const Table &odometer_readings();
const QVector<Index> &odometer_reading_indexes();

// The eight settings keys with their defaults, in order.
const QVector<std::pair<QString, QString>> &default_settings();

// The built-in default of one settings key, or a null text for an unknown key.
QString default_setting(const QString &key);

// The 81 default infrastructure cost items as (kind code, name), in order.
const QVector<std::pair<QString, QString>> &default_cost_items();

} // namespace schema
