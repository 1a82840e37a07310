#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Which vehicle pays: the money figures of a period per vehicle.

struct VehicleProfit
{
    qint64 vehicle_id = 0;
    QString license_plate;
    QString brand;
    QString model;
    bool is_active = true;
    double income = 0.0;
    // All its expenses, fuel included; `diesel` is the part of them spent on fuel.
    double expenses = 0.0;
    double diesel = 0.0;
    // Km driven in the period from the odometer readings; nothing when they
    // do not allow it. `lower_readings`: falls of the odometer in the period.
    std::optional<qint64> km;
    int lower_readings = 0;
    // Litres of the fuel entries that carry them, and how many fuel entries lack them.
    double litres = 0.0;
    int fuel_without_litres = 0;

    double profit() const { return income - expenses; }
    // Nothing where the readings or the litres do not allow it.
    std::optional<double> litres_per_100km() const;
    std::optional<double> expenses_per_km() const;
    std::optional<double> income_per_km() const;
    std::optional<double> profit_per_km() const;
};

// What no vehicle carries: incomes and expenses without a vehicle, the tax
// payments and the infrastructure costs of the period.
struct UnattachedProfit
{
    double income = 0.0;
    double expenses = 0.0;
    double diesel = 0.0;
    double taxes = 0.0;
    double infrastructure = 0.0;

    double costs() const { return expenses + taxes + infrastructure; }
    double profit() const { return income - costs(); }
};

struct ProfitabilityReport
{
    // Every active vehicle, and every other one with incomes or expenses in
    // the period; ordered by plate.
    QVector<VehicleProfit> vehicles;
    UnattachedProfit unattached;

    // The whole business, summed as the overview sums it.
    double total_income() const;
    double total_expense() const;
    double total_diesel() const;
    double total_costs() const;
    double total_profit() const;
};

// Income and all costs of one month.
struct MonthFigures
{
    double income = 0.0;
    double costs = 0.0;

    double profit() const { return income - costs; }
};

// Month by month over a period: the fleet as a whole (every income; every
// expense, tax payment and infrastructure cost) and each vehicle (its own
// incomes and expenses).
struct MonthlyProfitability
{
    // "YYYY-MM", every month of the period in order, including empty ones.
    QStringList months;
    // One entry per month.
    QVector<MonthFigures> fleet;
    // Vehicles with figures in the period; one entry per month each.
    QHash<qint64, QVector<MonthFigures>> by_vehicle;

    // One entry per month, zeros for a vehicle without figures.
    QVector<MonthFigures> for_vehicle(qint64 vehicle_id) const;
};

// One refresh of the profitability window: the table's period and the
// chart's months, read together.
struct ProfitabilityFigures
{
    ProfitabilityReport report;
    MonthlyProfitability monthly;
};
