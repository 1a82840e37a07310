#include "views/money/income_dialog.h"

#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/money/money_form.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextEdit>
#include <QVBoxLayout>

IncomeDialog::IncomeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &income_id)
    : BaseDialog(parent), db_(db), income_id_(income_id)
{
    setObjectName(QStringLiteral("income_dialog"));
    setWindowTitle(income_id_ ? QStringLiteral("Редактировать доход") : QStringLiteral("Добавить доход"));
    setModal(true);
    setFixedSize(500, 300);

    build_form();
    load_choices();
    if (income_id_) {
        load_income();
    }
}

void IncomeDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    income_type_ = money_form::make_kind_field(this, QStringLiteral("income_type"));
    form->addRow(QStringLiteral("Тип дохода:"), income_type_);

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС:"), vehicle_);

    amount_ = money_form::make_amount_field(this);
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = field_builders::make_plain_text_edit(this, QStringLiteral("description"), 80);
    form->addRow(QStringLiteral("Описание:"), description_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &IncomeDialog::save);
    layout->addWidget(buttons);
}

void IncomeDialog::load_choices()
{
    income_type_->addItems(db_.get_income_categories());
    income_type_->setCurrentIndex(0);

    record_values::fill_vehicle_choices(vehicle_, QStringLiteral("Не указано"), db_.get_all_vehicles());
}

void IncomeDialog::load_income()
{
    // An income that is gone leaves the new-income values in place.
    const OptionalRecord found = db_.get_income_by_id(*income_id_);
    if (!found) {
        return;
    }
    const Record &income = *found;
    money_form::load_ledger_values(income, date_, QStringLiteral("income_type"), income_type_, amount_, description_);
    // A removed vehicle is not offered; "Не указано" stays.
    record_values::select_id(vehicle_, income.value(QStringLiteral("vehicle_id")));
}

QString IncomeDialog::validation_message() const
{
    if (!(amount_->value() > 0.0)) {
        return QStringLiteral("Введите сумму дохода (больше 0)");
    }
    if (income_type_->currentText().trimmed().isEmpty()) {
        return QStringLiteral("Введите тип дохода");
    }
    return QString();
}

Record IncomeDialog::values() const
{
    Record record =
        money_form::ledger_values(date_, QStringLiteral("income_type"), income_type_, amount_, description_);
    money_form::insert_vehicle_choice(record, vehicle_);
    return record;
}

void IncomeDialog::save()
{
    save_record(validation_message(), QStringLiteral("Не удалось сохранить доход: "), [this] {
        const Record record = values();
        if (income_id_) {
            return db_.update_income(*income_id_, record);
        }
        db_.add_income(record);
        return true;
    });
}
