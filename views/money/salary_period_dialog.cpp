/*
 * Builds a small modal form with two date fields preset to the past month and gives the choice
 * back as text. The fields are read when get_dates() is called, so the caller runs exec() first
 * and asks for the dates after it was accepted.
 */
#include "views/money/salary_period_dialog.h"

#include "domain/clock.h"
#include "views/field_builders.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

SalaryPeriodDialog::SalaryPeriodDialog(QWidget *parent, const QString &driver_name) : BaseDialog(parent)
{
    setObjectName(QStringLiteral("salary_period_dialog"));
    QString title = QStringLiteral("Расчет зарплаты");
    if (!driver_name.isEmpty()) {
        title += QStringLiteral(" - ") + driver_name;
    }
    setWindowTitle(title);
    setModal(true);
    setFixedSize(300, 150);

    auto *layout = new QVBoxLayout(this);
    auto *period = new QGroupBox(QStringLiteral("Период расчета"), this);
    period->setObjectName(QStringLiteral("period_group"));
    auto *form = new QFormLayout(period);

    const QDate today = Clock::today();
    start_date_ = field_builders::make_date_edit(period, QStringLiteral("start_date"));
    // addMonths() stays inside the shorter month: from 31 March it gives 28 February, or 29 in a
    // leap year.
    start_date_->setDate(today.addMonths(-1));
    form->addRow(QStringLiteral("С:"), start_date_);

    end_date_ = field_builders::make_date_edit(period, QStringLiteral("end_date"));
    end_date_->setDate(today);
    form->addRow(QStringLiteral("По:"), end_date_);
    layout->addWidget(period);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK goes through dates_readable() first; when that refuses, accept() is not called and the
    // dialog stays open.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (dates_readable()) {
            accept();
        }
    });
    layout->addWidget(buttons);
}

Record SalaryPeriodDialog::get_dates() const
{
    // The ISO form does not depend on how the fields display a date, and the result window parses
    // the same form back for its heading.
    return Record{{QStringLiteral("start_date"), start_date_->date().toString(Qt::ISODate)},
                  {QStringLiteral("end_date"), end_date_->date().toString(Qt::ISODate)}};
}
