/*
 * Builds a modal form with two date fields and hands their values out through start() and end().
 * OK leads to check_and_accept, which accepts the dialog only for a usable period, so callers read
 * the dates after exec() returned Accepted.
 */
#include "tools/export_period_dialog.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "domain/year_figures.h"
#include "views/field_builders.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

ExportPeriodDialog::ExportPeriodDialog(QWidget *parent) : BaseDialog(parent)
{
    setObjectName(QStringLiteral("export_period_dialog"));
    setWindowTitle(QStringLiteral("Экспорт в Excel за период"));
    setModal(true);

    auto *layout = new QVBoxLayout(this);
    auto *period = new QGroupBox(QStringLiteral("Период"), this);
    period->setObjectName(QStringLiteral("period_group"));
    auto *form = new QFormLayout(period);
    const year_figures::Period initial = year_figures::of(Clock::today());
    start_date_ = field_builders::make_date_edit(period, QStringLiteral("start_date"));
    start_date_->setDate(initial.start);
    form->addRow(QStringLiteral("С:"), start_date_);
    end_date_ = field_builders::make_date_edit(period, QStringLiteral("end_date"));
    end_date_->setDate(initial.end);
    form->addRow(QStringLiteral("По:"), end_date_);
    layout->addWidget(period);

    auto *note = new QLabel(QStringLiteral("В книгу войдут все доходы, расходы, налоги, расходы на инфраструктуру и "
                                           "техобслуживание за период: даты — ячейками дат, суммы — числами."),
                            this);
    note->setObjectName(QStringLiteral("period_note"));
    note->setWordWrap(true);
    layout->addWidget(note);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // Not connected to accept directly, or OK would close the dialog without the checks.
    connect(buttons, &QDialogButtonBox::accepted, this, &ExportPeriodDialog::check_and_accept);
    layout->addWidget(buttons);
    // Comes after all widgets are in the layout, as the height hint counts them.
    resize(380, sizeHint().height());
}

QDate ExportPeriodDialog::start() const
{
    return start_date_->date();
}

QDate ExportPeriodDialog::end() const
{
    return end_date_->date();
}

void ExportPeriodDialog::check_and_accept()
{
    // Comes first, since comparing the dates has meaning only once both can be read.
    if (!dates_readable()) {
        return;
    }
    // Equal dates pass, so 05.03.2026 may be both start and end. On a refusal the focus goes to
    // the start field for correction.
    if (start() > end()) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Начало периода позже его конца"));
        start_date_->setFocus();
        return;
    }
    accept();
}
