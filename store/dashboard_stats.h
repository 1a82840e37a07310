#pragma once

// The money figures of a period and the two counters of the overview.
struct DashboardStats
{
    double total_income = 0.0;
    double total_expense = 0.0;
    double total_taxes = 0.0;
    double total_infrastructure = 0.0;
    double diesel_expense = 0.0;
    double total_profit = 0.0;
    double rentability = 0.0;
    long long active_vehicles = 0;
    long long events_today = 0;
};
