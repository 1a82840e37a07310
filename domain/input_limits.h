#pragma once

// The bounds the record forms hold their numbers to; the CSV import checks
// the same ones.
namespace input_limits {

// Incomes, expenses, taxes and infrastructure costs, roubles.
constexpr double amount_min = 0.01;
constexpr double amount_max = 10000000.00;
// Work and parts costs of a maintenance entry, roubles.
constexpr double service_cost_max = 1000000.0;
// Litres of one fill-up.
constexpr double litres_max = 10000.0;
// Odometer readings, km.
constexpr int mileage_max = 9999999;
// Year of manufacture of a vehicle.
constexpr int vehicle_year_min = 1990;
constexpr int vehicle_year_max = 2030;
// Characters of a registration plate as the vehicle form takes it.
constexpr int plate_max_length = 9;
// Years a date may name.
constexpr int date_year_min = 1900;
constexpr int date_year_max = 2100;

} // namespace input_limits
