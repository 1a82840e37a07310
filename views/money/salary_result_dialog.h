#pragma once

#include "app/base/base_dialog.h"
#include "store/salary_report.h"
#include "store/salary_result.h"
#include "views/money/pay_statement.h"
#include "views/print_document.h"

#include <QString>

#include <functional>
#include <optional>

class DatabaseManager;
class QBoxLayout;
class QGroupBox;
class QWidget;

// Shows a salary calculation until the user closes it; nothing is stored.
// All drivers: the totals, then one group per driver in a scroll area. One
// driver: that driver's group with the incomes it was computed from. Each
// driver's group prints that driver's pay statement; the all-drivers window
// also prints one document with a page per driver.
class SalaryResultDialog : public BaseDialog
{
    Q_OBJECT

public:
    SalaryResultDialog(const DatabaseManager &db, const PayStatement::Period &period, const SalaryReport &report,
                       QWidget *parent);
    // `result` carries the driver's name; the title names the driver too.
    SalaryResultDialog(const DatabaseManager &db, const PayStatement::Period &period, const SalaryResult &result,
                       const QString &driver_name, QWidget *parent);

private:
    void set_up(const QString &driver_name);
    // The buttons last, under whatever the dialog shows.
    void finish_layout();
    QWidget *build_summary(const SalaryReport::Summary &summary);
    QGroupBox *build_driver_group(const SalaryResult &result, QWidget *parent);
    QGroupBox *build_details(const SalaryResult &result, QWidget *parent);
    // "🖨️ Печать" and "📄 PDF" of `document`, appended to `row`.
    void add_print_buttons(QBoxLayout *row, QWidget *parent, const std::function<PrintDocument()> &document,
                           const QString &file_name);

    // The document, or nothing after a failed read (shown as "Ошибка").
    std::optional<PrintDocument> read_document(const std::function<PrintDocument()> &document);

    const DatabaseManager &db_;
    PayStatement::Period period_;
};
