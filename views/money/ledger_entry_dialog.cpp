#include "views/money/ledger_entry_dialog.h"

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

#include <utility>

LedgerEntryDialog::LedgerEntryDialog(DatabaseManager &db, QWidget *parent, const OptionalId &entry_id, Setup setup)
    : BaseDialog(parent), db_(db), entry_id_(entry_id), setup_(std::move(setup))
{
    setObjectName(setup_.object_name);
    setWindowTitle(entry_id_ ? setup_.edit_title : setup_.add_title);
    setModal(true);
    setFixedSize(500, 300);

    build_form();
    load_choices();
    if (entry_id_) {
        load_entry();
    }
}

void LedgerEntryDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    kind_ = money_form::make_kind_field(this, setup_.kind_column);
    form->addRow(setup_.kind_label, kind_);

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС:"), vehicle_);

    amount_ = money_form::make_amount_field(this);
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = field_builders::make_plain_text_edit(this, QStringLiteral("description"), 80);
    form->addRow(QStringLiteral("Описание:"), description_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LedgerEntryDialog::save);
    layout->addWidget(buttons);
}

void LedgerEntryDialog::load_choices()
{
    kind_->addItems(setup_.read_kinds(db_));
    kind_->setCurrentIndex(0);

    record_values::fill_vehicle_choices(vehicle_, QStringLiteral("Не указано"), db_.get_all_vehicles());
}

void LedgerEntryDialog::load_entry()
{
    // An entry that is gone leaves the new-entry values in place.
    const OptionalRecord found = setup_.read_entry(db_, *entry_id_);
    if (!found) {
        return;
    }
    keep_loaded(*found);
    const Record &entry = *found;
    money_form::load_ledger_values(entry, date_, setup_.kind_column, kind_, amount_, description_);
    // A removed vehicle is not offered; "Не указано" stays.
    loaded_vehicle_id_ = entry.value(QStringLiteral("vehicle_id"));
    record_values::select_id(vehicle_, loaded_vehicle_id_);
}

QString LedgerEntryDialog::validation_message() const
{
    if (!(amount_->value() > 0.0)) {
        return setup_.amount_refusal;
    }
    if (kind_->currentText().trimmed().isEmpty()) {
        return setup_.kind_refusal;
    }
    return {};
}

Record LedgerEntryDialog::values() const
{
    Record record = money_form::ledger_values(date_, setup_.kind_column, kind_, amount_, description_);
    record_values::insert_id_choice(record, QStringLiteral("vehicle_id"), vehicle_, loaded_vehicle_id_);
    return record;
}

void LedgerEntryDialog::save()
{
    save_record(validation_message(), setup_.failure_lead_in, [this] {
        const Record record = values();
        if (entry_id_) {
            return setup_.update_entry(db_, *entry_id_, with_loaded_version(record));
        }
        setup_.add_entry(db_, record);
        return true;
    });
}

void LedgerEntryDialog::reload_record()
{
    load_entry();
}
