#pragma once

#include "store/salary_report.h"
#include "store/salary_result.h"

#include <QString>

class PrintDocument;

// "Расчетный лист": the company, the driver, the period, the percent, each
// vehicle the salary was earned on with its days and income, the salary and
// the lines for the signatures. The figures are the calculation's own.
class PayStatement
{
public:
    // The period's bounds as YYYY-MM-DD.
    struct Period
    {
        QString start;
        QString end;
    };

    static PrintDocument of_driver(const QString &company, const Period &period, const SalaryResult &result);
    // One page per driver, in the report's order.
    static PrintDocument of_all(const QString &company, const Period &period, const SalaryReport &report);

    // "15.0%": the percentage as the salary windows show it.
    static QString percent_text(double percentage);

private:
    static void add_page(PrintDocument &document, const QString &company, const Period &period,
                         const SalaryResult &result);
};
