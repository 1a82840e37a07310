#pragma once

#include "app/base/base_dialog.h"
#include "store/record.h"

#include <QString>

class QDateEdit;

// Asks for the period of a salary calculation: from a month ago to today.
// The start may lie after the end; the calculation then finds nothing.
class SalaryPeriodDialog : public BaseDialog
{
    Q_OBJECT

public:
    // With a driver name the title names that driver.
    explicit SalaryPeriodDialog(QWidget *parent, const QString &driver_name = QString());

    // The chosen dates as YYYY-MM-DD under "start_date" and "end_date".
    Record get_dates() const;

private:
    QDateEdit *start_date_ = nullptr;
    QDateEdit *end_date_ = nullptr;
};
