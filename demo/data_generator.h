#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Demo and benchmark data: a fleet's history written into a data folder the
// program opens as it is. The same size and end date always give the same
// rows (a fixed seed drives every choice).
namespace demo_data {

struct DataSize
{
    QString name;
    int vehicles = 0;
    int drivers = 0;
    int days = 0;
};

// "typical": 20 vehicles, 30 drivers, one year. "large": 150 vehicles,
// 200 drivers, ten years. "huge": three times "large" (450 vehicles, 600
// drivers, ten years).
std::optional<DataSize> data_size(const QString &name);
QStringList size_names();

struct Summary
{
    qint64 incomes = 0;
    qint64 expenses = 0;
    qint64 taxes = 0;
    qint64 infrastructure = 0;
    qint64 maintenance = 0;
    qint64 oil_changes = 0;
    qint64 assignments = 0;
    qint64 notes = 0;
    qint64 equipment = 0;
    double seconds = 0.0;

    qint64 money_rows() const { return incomes + expenses + taxes + infrastructure; }
};

// Writes the history ending on `last_day` into `folder` (created when
// missing). The folder must not hold a database yet: data is only added,
// never merged. Throws on any failure.
Summary generate(const QString &folder, const DataSize &size, const QDate &last_day);

// The data folder of one size under `root`: root/<size>.
QString size_folder(const QString &root, const QString &size);

// Generates the data of `size` into `folder` unless it already holds a
// database; a half-written folder from an interrupted run is discarded
// first. Returns the folder.
QString ensure(const QString &folder, const QString &size);

// The last day the data of `folder` covers. The benchmarks and the demo
// pictures pin the clock to it, so "this month" and "the coming week" hold the
// same rows however long ago the data was generated.
QDate last_day(const QString &folder);

// Copies the database of the data folder `from` into the folder `to`, made if
// missing: whatever writes works on such a copy, so the generated data stays
// as it is. Throws std::runtime_error on failure.
void copy_database(const QString &from, const QString &to);

} // namespace demo_data
