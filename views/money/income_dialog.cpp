#include "views/money/income_dialog.h"

#include "app/user_prompt.h"
#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

namespace {

using field_builders::make_combo_box;
using field_builders::make_date_edit;
using field_builders::make_double_spin_box;
using field_builders::make_plain_text_edit;
using record_values::load_date;
using record_values::plain_text;
using record_values::select_id;

} // namespace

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

    date_ = make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    income_type_ = make_combo_box(this, QStringLiteral("income_type"));
    income_type_->setEditable(true);
    // A typed kind is stored as typed, never added to the list.
    income_type_->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(QStringLiteral("Тип дохода:"), income_type_);

    vehicle_ = make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС:"), vehicle_);

    amount_ = make_double_spin_box(this, QStringLiteral("amount"), 0.01, 10000000.00, 2);
    amount_->setPrefix(QStringLiteral("₽ "));
    amount_->setValue(amount_->minimum());
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = make_plain_text_edit(this, QStringLiteral("description"), 80);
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

    vehicle_->addItem(QStringLiteral("Не указано"), QVariant());
    for (const Record &vehicle : db_.get_all_vehicles()) {
        const QString text = plain_text(vehicle.value(QStringLiteral("license_plate"))) + QStringLiteral(" - ") +
                             plain_text(vehicle.value(QStringLiteral("brand"))) + QStringLiteral(" ") +
                             plain_text(vehicle.value(QStringLiteral("model")));
        vehicle_->addItem(text, QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
}

void IncomeDialog::load_income()
{
    // An income that is gone leaves the new-income values in place.
    const OptionalRecord found = db_.get_income_by_id(*income_id_);
    if (!found) {
        return;
    }
    const Record &income = *found;
    const auto field = [&income](const char *column) {
        return income.value(QLatin1String(column));
    };

    load_date(date_, field("date"));
    if (!field("income_type").isNull()) {
        const QString kind = field("income_type").toString();
        const int index = income_type_->findText(kind);
        if (index >= 0) {
            income_type_->setCurrentIndex(index);
        } else {
            // A kind no longer in the list is kept as it was typed.
            income_type_->setEditText(kind);
        }
    }
    // A removed vehicle is not offered; "Не указано" stays.
    select_id(vehicle_, field("vehicle_id"));
    if (!field("amount").isNull()) {
        amount_->setValue(field("amount").toDouble());
    }
    description_->setPlainText(plain_text(field("description")));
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
    Record record;
    record.insert(QStringLiteral("date"), date_->date().toString(Qt::ISODate));
    record.insert(QStringLiteral("income_type"), income_type_->currentText().trimmed());
    record.insert(QStringLiteral("amount"), amount_->value());
    record.insert(QStringLiteral("description"), description_->toPlainText().trimmed());
    // Without a choice the field is left out, so an edit keeps the stored vehicle.
    const QVariant vehicle_id = vehicle_->currentData();
    if (!vehicle_id.isNull()) {
        record.insert(QStringLiteral("vehicle_id"), vehicle_id.toLongLong());
    }
    return record;
}

void IncomeDialog::save()
{
    const QString refusal = validation_message();
    if (!refusal.isEmpty()) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), refusal);
        return;
    }
    try {
        const Record record = values();
        if (income_id_) {
            if (!db_.update_income(*income_id_, record)) {
                report_vanished_record();
                return;
            }
        } else {
            db_.add_income(record);
        }
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить доход: ") + QString::fromUtf8(error.what()));
        return;
    }
    accept();
}
