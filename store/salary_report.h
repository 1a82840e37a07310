#pragma once

#include "store/salary_result.h"

#include <QVector>

// The salaries of all active drivers over a period, with their totals.
struct SalaryReport
{
    struct Summary
    {
        double total_income_all = 0.0;
        double total_salary_all = 0.0;
        double salary_percentage = 0.0;
        long long drivers_count = 0;
    };

    QVector<SalaryResult> drivers;
    Summary summary;
};
