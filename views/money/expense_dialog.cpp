#include "views/money/expense_dialog.h"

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

ExpenseDialog::ExpenseDialog(DatabaseManager &db, QWidget *parent, const OptionalId &expense_id)
    : BaseDialog(parent), db_(db), expense_id_(expense_id)
{
    setObjectName(QStringLiteral("expense_dialog"));
    setWindowTitle(expense_id_ ? QStringLiteral("Редактировать расход") : QStringLiteral("Добавить расход"));
    setModal(true);
    setFixedSize(500, 300);

    build_form();
    load_choices();
    if (expense_id_) {
        load_expense();
    }
}

void ExpenseDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    category_ = money_form::make_kind_field(this, QStringLiteral("category"));
    form->addRow(QStringLiteral("Категория:"), category_);

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС:"), vehicle_);

    amount_ = money_form::make_amount_field(this);
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = field_builders::make_plain_text_edit(this, QStringLiteral("description"), 80);
    form->addRow(QStringLiteral("Описание:"), description_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ExpenseDialog::save);
    layout->addWidget(buttons);
}

void ExpenseDialog::load_choices()
{
    category_->addItems(db_.get_expense_categories());
    category_->setCurrentIndex(0);
    record_values::fill_vehicle_choices(vehicle_, QStringLiteral("Не указано"), db_.get_all_vehicles());
}

void ExpenseDialog::load_expense()
{
    // An expense that is gone leaves the new-expense values in place.
    const OptionalRecord found = db_.get_expense_by_id(*expense_id_);
    if (!found) {
        return;
    }
    const Record &expense = *found;
    money_form::load_ledger_values(expense, date_, QStringLiteral("category"), category_, amount_, description_);
    // A removed vehicle is not offered; "Не указано" stays.
    record_values::select_id(vehicle_, expense.value(QStringLiteral("vehicle_id")));
}

QString ExpenseDialog::validation_message() const
{
    if (!(amount_->value() > 0.0)) {
        return QStringLiteral("Введите сумму расхода (больше 0)");
    }
    if (category_->currentText().trimmed().isEmpty()) {
        return QStringLiteral("Введите категорию расхода");
    }
    return {};
}

Record ExpenseDialog::values() const
{
    Record record = money_form::ledger_values(date_, QStringLiteral("category"), category_, amount_, description_);
    money_form::insert_vehicle_choice(record, vehicle_);
    return record;
}

void ExpenseDialog::save()
{
    save_record(validation_message(), QStringLiteral("Не удалось сохранить расход: "), [this] {
        const Record record = values();
        if (expense_id_) {
            return db_.update_expense(*expense_id_, record);
        }
        db_.add_expense(record);
        return true;
    });
}
