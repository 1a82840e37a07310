#pragma once

#include <QString>

#include <optional>

// One income counted towards a driver's salary.
struct SalaryDetail
{
    double amount = 0.0;
    QString date;
    std::optional<QString> license_plate;
};
