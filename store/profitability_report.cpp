/*
 * Derives totals and ratios on demand from plain figures filled in beforehand. Totals start from
 * the money no vehicle carries and add each vehicle's share, while the ratios hand litres, money
 * and km to fuel_economy, which decides whether a result exists.
 */
#include "store/profitability_report.h"

#include "domain/fuel_economy.h"

double ProfitabilityReport::total_income() const
{
    double sum = unattached.income;
    for (const VehicleProfit &vehicle : vehicles) {
        sum += vehicle.income;
    }
    return sum;
}

double ProfitabilityReport::total_expense() const
{
    double sum = unattached.expenses;
    for (const VehicleProfit &vehicle : vehicles) {
        sum += vehicle.expenses;
    }
    return sum;
}

double ProfitabilityReport::total_diesel() const
{
    double sum = unattached.diesel;
    for (const VehicleProfit &vehicle : vehicles) {
        sum += vehicle.diesel;
    }
    return sum;
}

// Diesel is not added, being part of expenses already: expenses 100 with diesel 40, taxes 10 and
// infrastructure 5 give 115.
double ProfitabilityReport::total_costs() const
{
    return total_expense() + unattached.taxes + unattached.infrastructure;
}

double ProfitabilityReport::total_profit() const
{
    // The overview's own order: income less the sum of the three costs.
    return total_income() - (total_expense() + unattached.taxes + unattached.infrastructure);
}

QVector<MonthFigures> MonthlyProfitability::for_vehicle(qint64 vehicle_id) const
{
    const auto found = by_vehicle.constFind(vehicle_id);
    if (found == by_vehicle.constEnd()) {
        return QVector<MonthFigures>(months.size());
    }
    return *found;
}

std::optional<double> VehicleProfit::litres_per_100km() const
{
    // One fuel entry without litres makes the last argument false, because the litre sum then
    // falls short of the fuel bought.
    return fuel_economy::litres_per_100km(litres, km, fuel_without_litres == 0);
}

std::optional<double> VehicleProfit::expenses_per_km() const
{
    return fuel_economy::per_km(expenses, km);
}

std::optional<double> VehicleProfit::income_per_km() const
{
    return fuel_economy::per_km(income, km);
}

std::optional<double> VehicleProfit::profit_per_km() const
{
    return fuel_economy::per_km(profit(), km);
}
