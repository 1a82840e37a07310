/*
 * Edits one tax payment, new or existing, in a single form; the presence of tax_id_ decides the
 * title, whether values are loaded and whether saving updates or adds. The constructor builds the
 * fields, fills the kinds and then loads the payment. OK leads to save(), which hands the
 * validation message and the store call to save_record().
 */
#include "views/money/tax_dialog.h"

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

TaxDialog::TaxDialog(DatabaseManager &db, QWidget *parent, const OptionalId &tax_id)
    : BaseDialog(parent), db_(db), tax_id_(tax_id)
{
    setObjectName(QStringLiteral("tax_dialog"));
    setWindowTitle(tax_id_ ? QStringLiteral("Редактировать налог") : QStringLiteral("Добавить налог"));
    setModal(true);
    setFixedSize(500, 300);

    // The order matters: the fields must exist before the kinds are added, and the payment is
    // loaded last so that its kind is not replaced by the preset first one.
    build_form();
    tax_type_->addItems(db_.get_tax_categories());
    tax_type_->setCurrentIndex(0);
    if (tax_id_) {
        load_tax();
    }
}

void TaxDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата уплаты:"), date_);

    tax_type_ = money_form::make_kind_field(this, QStringLiteral("tax_type"));
    form->addRow(QStringLiteral("Вид налога:"), tax_type_);

    amount_ = money_form::make_amount_field(this);
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = field_builders::make_plain_text_edit(this, QStringLiteral("description"), 80);
    form->addRow(QStringLiteral("Описание:"), description_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK is tied to save() and not to accept(), so that a click does not close the dialog before
    // the input has been checked and stored.
    connect(buttons, &QDialogButtonBox::accepted, this, &TaxDialog::save);
    layout->addWidget(buttons);
}

void TaxDialog::load_tax()
{
    // A payment that is gone leaves the new-payment values in place.
    const OptionalRecord found = db_.get_tax_by_id(*tax_id_);
    if (!found) {
        return;
    }
    // The record is kept for with_loaded_version(), which save() applies to the values before an
    // update.
    keep_loaded(*found);
    money_form::load_ledger_values(*found, date_, QStringLiteral("tax_type"), tax_type_, amount_, description_);
}

QString TaxDialog::validation_message() const
{
    if (tax_type_->currentText().trimmed().isEmpty()) {
        return QStringLiteral("Введите вид налога");
    }
    // Zero is refused along with negative amounts, and the first message found is returned, so one
    // click reports one problem.
    if (!(amount_->value() > 0.0)) {
        return QStringLiteral("Введите сумму налога (больше 0)");
    }
    return {};
}

Record TaxDialog::values() const
{
    return money_form::ledger_values(date_, QStringLiteral("tax_type"), tax_type_, amount_, description_);
}

void TaxDialog::save()
{
    save_record(validation_message(), QStringLiteral("Не удалось сохранить налог: "), [this] {
        // An update passes on the store's own answer as a bool. Adding has no answer to check, so
        // a return from add_tax() without an exception counts as saved.
        const Record record = values();
        if (tax_id_) {
            return db_.update_tax(*tax_id_, with_loaded_version(record));
        }
        db_.add_tax(record);
        return true;
    });
}

// Reads the payment again through load_tax(), which overwrites the fields and the kept record
// together; if the payment is gone, both stay as they are.
void TaxDialog::reload_record()
{
    load_tax();
}
