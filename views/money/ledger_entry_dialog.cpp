/*
 * Runs one form for adding or editing a ledger entry, with its wording, kind column and store
 * calls supplied by a Setup. The constructor builds the widgets, fills the choices, loads the
 * stored entry when there is an id and then fits the fuel rows to the kind; that order matters, as
 * each step uses what the previous ones made. Saving checks the input, turns it into a record and
 * picks the add or update call. The fuel part hangs on setup_.add_fuel_entry: without it the fuel
 * widgets stay null.
 */
#include "views/money/ledger_entry_dialog.h"

#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/input_limits.h"
#include "views/field_builders.h"
#include "views/money/money_form.h"
#include "views/record_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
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
    // The choices must be in place before load_entry(), which selects the stored vehicle among
    // them.
    load_choices();
    if (entry_id_) {
        load_entry();
    }
    // Called directly because the kind's change signal can't be relied on to have fired, for
    // example when the list of kinds is empty.
    show_fuel_rows();
}

namespace {

constexpr int plain_height = 300;
constexpr int fuel_height = 390;

// Turns the form's 0 back into "not given": 0 is stored as null, 45.5 as 45.5. The odometer's
// whole number passes through here as a double too.
QVariant optional_number(double value)
{
    return value > 0.0 ? QVariant(value) : QVariant();
}

} // namespace

void LedgerEntryDialog::build_fuel_rows(QFormLayout *form)
{
    // 0 stands for "not given": both are optional.
    litres_ = field_builders::make_double_spin_box(this, QStringLiteral("litres"), 0.0, input_limits::litres_max, 2);
    litres_->setSuffix(QStringLiteral(" л"));
    litres_->setSpecialValueText(QStringLiteral("не указано"));
    form->addRow(QStringLiteral("Литры:"), litres_);
    odometer_ = field_builders::make_spin_box(this, QStringLiteral("odometer"), 0, input_limits::mileage_max,
                                              QStringLiteral(" км"));
    odometer_->setSpecialValueText(QStringLiteral("не указано"));
    form->addRow(QStringLiteral("Пробег по одометру:"), odometer_);
    update_mileage_ = new QCheckBox(QStringLiteral("Обновить текущий пробег ТС"), this);
    update_mileage_->setObjectName(QStringLiteral("update_current_mileage"));
    form->addRow(QString(), update_mileage_);
    // These signals also fire when code sets the values, so loading an entry can tick the box;
    // load_entry() clears it afterwards for that reason.
    connect(odometer_, qOverload<int>(&QSpinBox::valueChanged), this, &LedgerEntryDialog::suggest_mileage_update);
    connect(vehicle_, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &LedgerEntryDialog::suggest_mileage_update);
    connect(kind_, &QComboBox::currentTextChanged, this, &LedgerEntryDialog::show_fuel_rows);
}

bool LedgerEntryDialog::is_fuel_entry() const
{
    // The null check must come first, as it marks a ledger without fuel support. The kind is
    // editable, so spaces typed around it are ignored, but the rest has to match exactly.
    return litres_ != nullptr && kind_->currentText().trimmed() == fixed_texts::diesel_fuel();
}

void LedgerEntryDialog::show_fuel_rows()
{
    if (litres_ == nullptr) {
        return;
    }
    const bool fuel = is_fuel_entry();
    for (QWidget *field : {static_cast<QWidget *>(litres_), static_cast<QWidget *>(odometer_),
                           static_cast<QWidget *>(update_mileage_)}) {
        field->setVisible(fuel);
        // The checkbox row was added with an empty label text, so there may be no label to hide.
        if (QWidget *label = form_->labelForField(field)) {
            label->setVisible(fuel);
        }
    }
    setFixedSize(500, fuel ? fuel_height : plain_height);
}

void LedgerEntryDialog::suggest_mileage_update()
{
    const QVariant vehicle = vehicle_->currentData();
    const qint64 reading = odometer_->value();
    // With a current mileage of 50000, a reading of 50100 ticks the box and 50000 doesn't. A
    // vehicle absent from the map counts as 0. Each change of reading or vehicle overrides a tick
    // set by hand.
    update_mileage_->setChecked(!vehicle.isNull() && reading > 0 &&
                                reading > current_mileages_.value(vehicle.toLongLong()));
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

    form_ = form;
    // Comes after the other fields because build_fuel_rows() connects to vehicle_ and kind_.
    if (setup_.add_fuel_entry) {
        build_fuel_rows(form);
    }

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LedgerEntryDialog::save);
    layout->addWidget(buttons);
}

void LedgerEntryDialog::load_choices()
{
    kind_->addItems(setup_.read_kinds(db_));
    kind_->setCurrentIndex(0);

    const RecordList vehicles = db_.get_all_vehicles();
    for (const Record &vehicle : vehicles) {
        // Filled before the combo box, whose index change may already call
        // suggest_mileage_update(). Both come from one read, so they describe the same vehicles.
        current_mileages_.insert(vehicle.value(QStringLiteral("id")).toLongLong(),
                                 vehicle.value(QStringLiteral("current_mileage")).toLongLong());
    }
    record_values::fill_vehicle_choices(vehicle_, QStringLiteral("Не указано"), vehicles);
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
    if (litres_ != nullptr) {
        const QVariant litres = entry.value(QStringLiteral("litres"));
        const QVariant odometer = entry.value(QStringLiteral("odometer"));
        // Remembers that the stored entry had fuel data, so values() knows to clear it if the kind
        // is changed. Nulls load as 0, which the fields show as "не указано".
        loaded_fuel_values_ = !litres.isNull() || !odometer.isNull();
        litres_->setValue(litres.toDouble());
        odometer_->setValue(odometer.toInt());
        // A stored reading is no reason to move the vehicle's mileage again.
        update_mileage_->setChecked(false);
    }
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
    // There are three outcomes: a fuel entry writes both columns, one that stopped being fuel
    // writes nulls, and an entry that never had fuel data leaves the columns out of the record.
    if (is_fuel_entry()) {
        record.insert(QStringLiteral("litres"), optional_number(litres_->value()));
        record.insert(QStringLiteral("odometer"), optional_number(odometer_->value()));
    } else if (loaded_fuel_values_) {
        // No longer fuel: its litres and reading go.
        record.insert(QStringLiteral("litres"), QVariant());
        record.insert(QStringLiteral("odometer"), QVariant());
    }
    return record;
}

void LedgerEntryDialog::save()
{
    save_record(validation_message(), setup_.failure_lead_in, [this] {
        const Record record = values();
        // A Setup that gives add_fuel_entry must give update_fuel_entry as well, since calling an
        // empty std::function throws.
        if (setup_.add_fuel_entry) {
            // The tick alone isn't enough: the box keeps its state when hidden, so an entry
            // switched from fuel to another kind could still have it set.
            const bool update_mileage = is_fuel_entry() && update_mileage_->isChecked();
            if (entry_id_) {
                return setup_.update_fuel_entry(db_, *entry_id_, record, update_mileage);
            }
            setup_.add_fuel_entry(db_, record, update_mileage);
            // Adding returns nothing to report, so it counts as done unless it throws; an update
            // passes on the store's own answer.
            return true;
        }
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
