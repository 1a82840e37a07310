/*
 * Takes a salary calculation through three steps: a modal dialog asks for the period, the store
 * computes under a guard, and a modal window shows the figures. A Cancel or a failure travels back
 * as an empty optional, and the entry points return on it, so the result window is built from a
 * finished calculation. The dates stay in one Record and are read from it for both the calculation
 * and the window, which keeps the heading and the figures on the same period.
 */
#include "views/money/salary_actions.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "views/money/salary_period_dialog.h"
#include "views/money/salary_result_dialog.h"

#include <QDebug>

#include <exception>
#include <optional>

namespace salary_actions {

namespace {

// The period the user chose, or nothing on Cancel.
std::optional<Record> ask_period(QWidget *parent, const QString &driver_name)
{
    SalaryPeriodDialog dialog(parent, driver_name);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.get_dates();
}

// Runs the calculation; a failure is logged and shown, and gives nothing.
template <typename Result, typename Work> std::optional<Result> calculate(QWidget *parent, const Work &work)
{
    std::optional<Result> result;
    // When work() throws, the assignment does not happen and the optional stays empty; callers
    // tell a failure from a result by that alone.
    run_guarded(
        parent, QStringLiteral("salary"), [&] { result = work(); }, QStringLiteral("Не удалось рассчитать зарплату: "));
    return result;
}

// The key has to be one that SalaryPeriodDialog::get_dates() writes.
QString date_of(const Record &dates, const char *key)
{
    return dates.value(QLatin1String(key)).toString();
}

} // namespace

void calculate_all(DatabaseManager &db, QWidget *parent)
{
    const std::optional<Record> dates = ask_period(parent, QString());
    if (!dates) {
        return;
    }
    const std::optional<SalaryReport> report = calculate<SalaryReport>(parent, [&] {
        return db.calculate_all_drivers_salary(date_of(*dates, "start_date"), date_of(*dates, "end_date"));
    });
    if (!report) {
        return;
    }
    SalaryResultDialog dialog(db, {date_of(*dates, "start_date"), date_of(*dates, "end_date")}, *report, parent);
    dialog.exec();
}

void calculate_for_driver(DatabaseManager &db, QWidget *parent, qint64 driver_id, const QString &driver_name)
{
    const std::optional<Record> dates = ask_period(parent, driver_name);
    if (!dates) {
        return;
    }
    std::optional<SalaryResult> result = calculate<SalaryResult>(parent, [&] {
        return db.calculate_driver_salary(driver_id, date_of(*dates, "start_date"), date_of(*dates, "end_date"));
    });
    if (!result) {
        return;
    }
    // Set before the window is built, because the group's title and the PDF's file name are taken
    // from the result and not from the driver_name argument.
    result->driver_name = driver_name;
    SalaryResultDialog dialog(db, {date_of(*dates, "start_date"), date_of(*dates, "end_date")}, *result, driver_name,
                              parent);
    dialog.exec();
}

} // namespace salary_actions
