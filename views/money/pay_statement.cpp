/*
 * Lays out pay statements for printing from salary results that are already calculated. of_driver
 * and of_all create the document and leave each statement to add_page, which writes the heading, a
 * table by vehicle, the salary and the signature lines. Only the vehicle rows are summed here; the
 * total and the salary are taken from the result as they are.
 */
#include "views/money/pay_statement.h"

#include "domain/formatters.h"
#include "views/print_document.h"

#include <QDate>
#include <QLocale>
#include <QMap>
#include <QSet>

namespace {

QString date_text(const QString &iso_date)
{
    const QDate date = QDate::fromString(iso_date, Qt::ISODate);
    // A text that is not a valid ISO date is printed unchanged instead of as a blank.
    return date.isValid() ? format_date(date) : iso_date;
}

PrintCell cell(const QString &text, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false)
{
    return PrintCell{text, alignment, {}, {}, bold};
}

} // namespace

QString PayStatement::percent_text(double percentage)
{
    // The shortest digits that read back as the same number: 15 gives "15" and then "15.0%", while
    // 12.5 gives "12.5%".
    QString text = QString::number(percentage, 'g', QLocale::FloatingPointShortest);
    // The exponent check keeps a form such as "1e-05" from getting ".0" after its exponent.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text + QStringLiteral("%");
}

void PayStatement::add_page(PrintDocument &document, const QString &company, const Period &period,
                            const SalaryResult &result)
{
    if (!company.isEmpty()) {
        document.add_line(company, PrintDocument::Style::subtitle);
    }
    document.add_line(QStringLiteral("Расчетный лист"), PrintDocument::Style::title);
    document.add_line(QStringLiteral("Водитель: ") + result.driver_name.value_or(QString()),
                      PrintDocument::Style::bold);
    document.add_line(QStringLiteral("Период: %1 – %2").arg(date_text(period.start), date_text(period.end)));
    document.add_line(QStringLiteral("Процент: ") + percent_text(result.salary_percentage));
    document.add_space();

    // Per vehicle, in the order first met: the days with counted income and
    // their sum.
    struct Vehicle
    {
        QSet<QString> days;
        double income = 0.0;
    };
    // QMap iterates by key, so this list is what keeps the vehicles in the order of the details.
    QStringList order;
    QMap<QString, Vehicle> vehicles;
    for (const SalaryDetail &detail : result.details) {
        // Details without a plate all fall into one row under the dash.
        const QString plate = detail.license_plate.value_or(QStringLiteral("—"));
        if (!vehicles.contains(plate)) {
            order.append(plate);
        }
        Vehicle &vehicle = vehicles[plate];
        // A set, so a date counts once per vehicle: 1000 and 500 on one day and 700 on the next
        // make 2 days and 2200.
        vehicle.days.insert(detail.date);
        vehicle.income += detail.amount;
    }
    PrintTable table;
    table.headers = QStringList{QStringLiteral("ТС"), QStringLiteral("Дней"), QStringLiteral("Доход")};
    for (const QString &plate : order) {
        const Vehicle &vehicle = vehicles.value(plate);
        table.rows.append({cell(plate), cell(QString::number(vehicle.days.size()), Qt::AlignRight),
                           cell(format_currency(vehicle.income), Qt::AlignRight)});
    }
    // The days cell stays blank; a date worked on two vehicles is counted in both rows, so their
    // sum could exceed the days worked.
    table.rows.append({cell(QStringLiteral("Итого"), Qt::AlignLeft, true), cell(QString()),
                       cell(format_currency(result.total_income), Qt::AlignRight, true)});
    document.add_table(table);
    document.add_space();
    document.add_line(QStringLiteral("Начислено: ") + format_currency(result.salary), PrintDocument::Style::subtitle);
    document.add_space();
    document.add_space();
    document.add_line(QStringLiteral("Начислил ____________________"));
    document.add_space();
    document.add_line(QStringLiteral("Получил ____________________"));
}

PrintDocument PayStatement::of_driver(const QString &company, const Period &period, const SalaryResult &result)
{
    PrintDocument document(QStringLiteral("Расчетный лист - ") + result.driver_name.value_or(QString()));
    add_page(document, company, period, result);
    return document;
}

// A report without drivers gives a document with a title and no statements.
PrintDocument PayStatement::of_all(const QString &company, const Period &period, const SalaryReport &report)
{
    PrintDocument document(QStringLiteral("Расчетные листы"));
    for (const SalaryResult &result : report.drivers) {
        document.add_page_break();
        add_page(document, company, period, result);
    }
    return document;
}
