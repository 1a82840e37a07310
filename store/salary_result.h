#pragma once

#include "store/salary_detail.h"

#include <QString>
#include <QVector>

#include <optional>

// The salary of one driver over a period.
struct SalaryResult
{
    long long driver_id = 0;
    std::optional<QString> driver_name;
    double total_income = 0.0;
    double salary_percentage = 0.0;
    double salary = 0.0;
    QVector<SalaryDetail> details;
};
