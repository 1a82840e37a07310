#pragma once

#include "app/base_dialog.h"
#include "store/salary_report.h"
#include "store/salary_result.h"

#include <QString>

class QGroupBox;
class QWidget;

// Shows a salary calculation until the user closes it; nothing is stored.
// All drivers: the totals, then one group per driver in a scroll area. One
// driver: that driver's group with the incomes it was computed from.
class SalaryResultDialog : public BaseDialog
{
    Q_OBJECT

public:
    SalaryResultDialog(const SalaryReport &report, QWidget *parent);
    // `result` carries the driver's name; the title names the driver too.
    SalaryResultDialog(const SalaryResult &result, const QString &driver_name, QWidget *parent);

private:
    void set_up(const QString &driver_name);
    // The buttons last, under whatever the dialog shows.
    void finish_layout();
    QWidget *build_summary(const SalaryReport::Summary &summary);
    QGroupBox *build_driver_group(const SalaryResult &result, QWidget *parent);
    QGroupBox *build_details(const SalaryResult &result, QWidget *parent);
};
