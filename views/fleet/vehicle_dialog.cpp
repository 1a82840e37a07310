/*
 * Shows a form for a vehicle, fills it from the store and turns it back into a column map that is
 * inserted or used as an update. Whether vehicle_id_ holds a value decides between editing and
 * adding, from the window title to the store call. The constructor creates the widgets first, then
 * offers the drivers, then loads the record being edited. OK leads to save, which first looks for
 * a removed vehicle with the same plate and only then validates and writes. Loading and writing
 * use the same column names, so the two must change together.
 */
#include "views/fleet/vehicle_dialog.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/input_limits.h"
#include "domain/license_plate_validator.h"
#include "domain/plate_key.h"
#include "domain/vin_validator.h"
#include "store/store_error_text.h"
#include "views/field_builders.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

using field_builders::make_combo_box;
using field_builders::make_date_edit;
using field_builders::make_double_spin_box;
using field_builders::make_line_edit;
using field_builders::make_plain_text_edit;
using field_builders::make_spin_box;
using record_values::load_date;
using record_values::load_number;
using record_values::load_text;
using record_values::select_id;
using record_values::select_text;

} // namespace

VehicleDialog::VehicleDialog(DatabaseManager &db, QWidget *parent, const OptionalId &vehicle_id)
    : BaseDialog(parent), db_(db), vehicle_id_(vehicle_id)
{
    setObjectName(QStringLiteral("vehicle_dialog"));
    setWindowTitle(vehicle_id_ ? QStringLiteral("Редактировать ТС") : QStringLiteral("Добавить ТС"));
    setModal(true);
    setMinimumWidth(600);

    // The order matters: both loaders write into widgets that build_form creates, and select_id
    // can only pick a driver whose item is already in the list. With the two loads swapped, an
    // edited vehicle would stand on "Не назначен", and saving it would drop its driver.
    build_form();
    load_drivers();
    if (vehicle_id_) {
        load_vehicle();
    }
}

void VehicleDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);

    QFormLayout *form = field_builders::make_scrolled_form(this, layout);
    // The fields are parented to the widget that carries the form layout, not to the dialog
    // itself.
    QWidget *form_widget = form->parentWidget();

    license_plate_ =
        make_line_edit(form_widget, QStringLiteral("license_plate"), QStringLiteral("Например: А123ВВ777"));
    // The validator belongs to its line edit and is deleted with it. It acts on typing; text set
    // by code, as in load_vehicle, does not pass through it. The limit of 9 fits the longest form
    // shown in the placeholder, А123ВВ777.
    license_plate_->setValidator(new LicensePlateValidator(license_plate_));
    license_plate_->setMaxLength(9);
    form->addRow(QStringLiteral("Госномер *:"), license_plate_);

    vin_ = make_line_edit(form_widget, QStringLiteral("vin"), QStringLiteral("17 символов (буквы и цифры)"));
    // The VIN has no asterisk and validation_message does not ask for it, so it may stay empty.
    vin_->setValidator(new VinValidator(vin_));
    vin_->setMaxLength(17);
    form->addRow(QStringLiteral("VIN:"), vin_);

    brand_ = make_line_edit(form_widget, QStringLiteral("brand"), QStringLiteral("Например: KAMAZ"));
    form->addRow(QStringLiteral("Марка *:"), brand_);

    model_ = make_line_edit(form_widget, QStringLiteral("model"), QStringLiteral("Например: 5490"));
    form->addRow(QStringLiteral("Модель *:"), model_);

    year_ = make_spin_box(form_widget, QStringLiteral("year"), input_limits::vehicle_year_min,
                          input_limits::vehicle_year_max);
    // Only a starting value for a new vehicle; a stored year replaces it in load_vehicle. The spin
    // box clamps what it is given, so 2020 holds only while it lies within the limits above.
    year_->setValue(2020);
    form->addRow(QStringLiteral("Год выпуска:"), year_);

    category_ = make_combo_box(form_widget, QStringLiteral("category"), fixed_texts::licence_categories());
    form->addRow(QStringLiteral("Категория:"), category_);

    // The item texts are themselves the stored values: values() writes currentText() and
    // load_vehicle looks the text up again. A reworded item would no longer match the records
    // saved under the old wording.
    engine_type_ = make_combo_box(
        form_widget, QStringLiteral("engine_type"),
        {QStringLiteral("Бензин"), QStringLiteral("Дизель"), QStringLiteral("Газ"), QStringLiteral("Электро")});
    form->addRow(QStringLiteral("Тип двигателя:"), engine_type_);

    // One decimal here goes with the rounding to tenths in values(); change both together.
    engine_volume_ = make_double_spin_box(form_widget, QStringLiteral("engine_volume"), 0.0, 99.9, 1);
    engine_volume_->setSuffix(QStringLiteral(" л"));
    form->addRow(QStringLiteral("Объем двигателя:"), engine_volume_);

    engine_power_ = make_spin_box(form_widget, QStringLiteral("engine_power"), 0, 9999, QStringLiteral(" л.с."));
    form->addRow(QStringLiteral("Мощность:"), engine_power_);

    max_weight_ = make_spin_box(form_widget, QStringLiteral("max_weight"), 0, 100000, QStringLiteral(" кг"));
    form->addRow(QStringLiteral("Макс. масса:"), max_weight_);

    empty_weight_ = make_spin_box(form_widget, QStringLiteral("empty_weight"), 0, 50000, QStringLiteral(" кг"));
    form->addRow(QStringLiteral("Собств. масса:"), empty_weight_);

    color_ = make_line_edit(form_widget, QStringLiteral("color"), QStringLiteral("Например: Белый"));
    form->addRow(QStringLiteral("Цвет:"), color_);

    country_ = make_line_edit(form_widget, QStringLiteral("country"), QStringLiteral("Например: Россия"));
    form->addRow(QStringLiteral("Страна:"), country_);

    // Document dates start a year ahead.
    const QDate next_year = Clock::today().addYears(1);
    tachograph_date_ = make_date_edit(form_widget, QStringLiteral("tachograph_date"));
    // addYears keeps to valid dates: from 29 February 2024 it gives 28 February 2025. A date edit
    // has no empty state, so for a new vehicle an untouched field is stored with this date.
    tachograph_date_->setDate(next_year);
    form->addRow(QStringLiteral("Калибровка тахографа до:"), tachograph_date_);

    osago_date_ = make_date_edit(form_widget, QStringLiteral("osago_date"));
    osago_date_->setDate(next_year);
    form->addRow(QStringLiteral("ОСАГО до:"), osago_date_);

    inspection_date_ = make_date_edit(form_widget, QStringLiteral("inspection_date"));
    inspection_date_->setDate(next_year);
    form->addRow(QStringLiteral("Техосмотр до:"), inspection_date_);

    platon_device_date_ = make_date_edit(form_widget, QStringLiteral("platon_device_date"));
    platon_device_date_->setDate(next_year);
    form->addRow(QStringLiteral("Платон до:"), platon_device_date_);

    // Left empty here, so that building the form needs no store read; load_drivers adds the items.
    driver_ = make_combo_box(form_widget, QStringLiteral("driver_id"));
    form->addRow(QStringLiteral("Водитель:"), driver_);

    current_mileage_ = make_spin_box(form_widget, QStringLiteral("current_mileage"), 0, input_limits::mileage_max,
                                     QStringLiteral(" км"));
    form->addRow(QStringLiteral("Текущий пробег:"), current_mileage_);

    notes_ = make_plain_text_edit(form_widget, QStringLiteral("notes"), 100);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK goes to save and not straight to accept, so a refused input leaves the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &VehicleDialog::save);
    // The buttons and the hint go into the outer layout, not into the form with the fields.
    layout->addWidget(buttons);

    layout->addWidget(field_builders::make_required_hint(this));
}

// Appends without clearing, so it must run once per dialog; a second call would list each driver
// twice.
void VehicleDialog::load_drivers()
{
    // The first item added to an empty combo box becomes the current one, so a new vehicle starts
    // without a driver. Its null data is what values() passes on as driver_id.
    driver_->addItem(QStringLiteral("Не назначен"), QVariant());
    for (const Record &driver : db_.get_all_drivers()) {
        driver_->addItem(driver.value(QStringLiteral("full_name")).toString(),
                         QVariant(driver.value(QStringLiteral("id")).toLongLong()));
    }
}

// Needs vehicle_id_ to be set, since it is dereferenced without a check; the constructor tests it
// first. It also serves reload_record, so it may run again over fields that are already filled.
void VehicleDialog::load_vehicle()
{
    const OptionalRecord found = db_.get_vehicle_by_id(*vehicle_id_);
    if (!found) {
        return;
    }
    // Hands the record as read to the base class, for with_loaded_version to use in save. Every
    // later load passes here too, so the kept record and the fields come from the same read.
    keep_loaded(*found);
    const Record &vehicle = *found;
    // Holds a reference into `found`, so it must not be used after this method returns.
    const auto field = [&vehicle](const char *column) {
        return vehicle.value(QLatin1String(column));
    };

    load_text(license_plate_, field("license_plate"));
    load_text(vin_, field("vin"));
    load_text(brand_, field("brand"));
    load_text(model_, field("model"));
    load_number(year_, field("year"));
    select_text(category_, field("category"));
    select_text(engine_type_, field("engine_type"));
    load_number(engine_volume_, field("engine_volume"));
    load_number(engine_power_, field("engine_power"));
    load_number(max_weight_, field("max_weight"));
    load_number(empty_weight_, field("empty_weight"));
    load_text(color_, field("color"));
    load_text(country_, field("country"));
    load_date(tachograph_date_, field("tachograph_date"));
    load_date(osago_date_, field("osago_date"));
    load_date(inspection_date_, field("inspection_date"));
    load_date(platon_device_date_, field("platon_device_date"));
    // A driver who has been removed is not offered; "Не назначен" stays.
    select_id(driver_, field("driver_id"));
    load_number(current_mileage_, field("current_mileage"));
    if (!field("notes").isNull()) {
        notes_->setPlainText(field("notes").toString());
    }
}

// Reads the widgets without any checks; save calls it inside its write step. A new column needs
// its widget in build_form, a load in load_vehicle and an insert here.
Record VehicleDialog::values() const
{
    const auto whole = [](const QSpinBox *spin) {
        return QVariant(static_cast<qlonglong>(spin->value()));
    };
    // ISO text does not depend on how the field displays the date: 5 March 2026 is stored as
    // 2026-03-05.
    const auto date = [](const QDateEdit *edit) {
        return QVariant(edit->date().toString(Qt::ISODate));
    };

    Record record;
    // Typed " а123вв777 " is stored as "А123ВВ777". Upper-casing does not turn Latin letters into
    // Cyrillic ones; look-alikes are evened out only in plate_key, when plates are compared.
    record.insert(QStringLiteral("license_plate"), license_plate_->text().trimmed().toUpper());
    record.insert(QStringLiteral("vin"), vin_->text().trimmed().toUpper());
    record.insert(QStringLiteral("brand"), brand_->text().trimmed());
    record.insert(QStringLiteral("model"), model_->text().trimmed());
    record.insert(QStringLiteral("year"), whole(year_));
    record.insert(QStringLiteral("category"), category_->currentText());
    record.insert(QStringLiteral("engine_type"), engine_type_->currentText());
    // Keeps tenths only: 2.4 becomes 24 and then 2.4 again, so no binary remainder beyond the
    // first decimal reaches the store.
    record.insert(QStringLiteral("engine_volume"), std::round(engine_volume_->value() * 10.0) / 10.0);
    record.insert(QStringLiteral("engine_power"), whole(engine_power_));
    record.insert(QStringLiteral("max_weight"), whole(max_weight_));
    record.insert(QStringLiteral("empty_weight"), whole(empty_weight_));
    record.insert(QStringLiteral("color"), color_->text().trimmed());
    record.insert(QStringLiteral("country"), country_->text().trimmed());
    record.insert(QStringLiteral("tachograph_date"), date(tachograph_date_));
    record.insert(QStringLiteral("osago_date"), date(osago_date_));
    record.insert(QStringLiteral("inspection_date"), date(inspection_date_));
    record.insert(QStringLiteral("platon_device_date"), date(platon_device_date_));
    // Null for "Не назначен". An edited vehicle whose driver was removed stands on that item, so
    // saving it clears the assignment.
    record.insert(QStringLiteral("driver_id"), driver_->currentData());
    record.insert(QStringLiteral("current_mileage"), whole(current_mileage_));
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    return record;
}

// The order decides which message the user sees first, and it puts the cheap field checks before
// the store read. That read may throw, so the caller has to guard this method.
QString VehicleDialog::validation_message() const
{
    const QString plate = license_plate_->text().trimmed();
    if (plate.isEmpty()) {
        return QStringLiteral("Введите госномер ТС");
    }
    if (brand_->text().trimmed().isEmpty()) {
        return QStringLiteral("Введите марку ТС");
    }
    if (model_->text().trimmed().isEmpty()) {
        return QStringLiteral("Введите модель ТС");
    }
    // Letter case and Latin look-alike letters do not make another plate.
    const QString typed_key = plate_key(plate);
    // Only the active register is checked here; a removed vehicle's plate
    // was offered back before (offer_restore).
    for (const Record &vehicle : db_.get_all_vehicles()) {
        // Skips the vehicle being edited; otherwise saving it with its plate unchanged would be
        // refused as a duplicate of itself. The id is dereferenced only after the test that it is
        // there.
        if (vehicle_id_ && vehicle.value(QStringLiteral("id")).toLongLong() == *vehicle_id_) {
            continue;
        }
        // Both sides go through plate_key: with А123ВВ777 registered in Cyrillic, a123bb777 typed
        // in Latin is refused too. The message quotes the plate as typed.
        if (plate_key(vehicle.value(QStringLiteral("license_plate")).toString()) == typed_key) {
            return QStringLiteral("ТС с госномером %1 уже существует").arg(plate);
        }
    }
    return QString();
}

QString VehicleDialog::store_error_text(const std::exception &error) const
{
    return StoreErrorText::for_vehicle_write(error);
}

bool VehicleDialog::offer_restore()
{
    const QString typed_key = plate_key(license_plate_->text());
    // An edit never offers a restore. Without a plate the save goes on, and validation_message
    // asks for one.
    if (vehicle_id_ || typed_key.isEmpty()) {
        return false;
    }
    OptionalRecord removed;
    // This runs before save_checked_record and outside its guard, so store errors have to be
    // caught here.
    try {
        for (const Record &vehicle : db_.get_removed_vehicles()) {
            if (plate_key(vehicle.value(QStringLiteral("license_plate")).toString()) == typed_key) {
                // Copies the record out, since the list being walked is gone after the loop. The
                // first match is taken.
                removed = vehicle;
                break;
            }
        }
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить ТС: ") + StoreErrorText::for_user(error));
        // True ends the save although nothing was restored: without this read it is unknown
        // whether a removed vehicle holds the plate. The dialog stays open with its input.
        return true;
    }
    if (!removed) {
        return false;
    }
    const QString plate = removed->value(QStringLiteral("license_plate")).toString();
    if (UserPrompt::question(this, QStringLiteral("Удалённое ТС"),
                             QStringLiteral("ТС с госномером %1 было удалено. Восстановить его?").arg(plate),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        // Declining does not free the plate, so the add is not tried; the user can type another
        // plate in the still open dialog.
        UserPrompt::warning(this, QStringLiteral("Ошибка"), StoreErrorText::plate_taken());
        return true;
    }
    const qint64 id = removed->value(QStringLiteral("id")).toLongLong();
    try {
        // False only when it is back already (another copy of the program): it is active either way.
        db_.restore_vehicle(id);
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось восстановить ТС: ") + StoreErrorText::for_user(error));
        return true;
    }
    // Set before accept(), so whoever reacts to the accepted dialog already finds the id. Only the
    // plate typed here was used; the other fields are not written to the restored vehicle.
    restored_id_ = id;
    accept();
    return true;
}

void VehicleDialog::save()
{
    // Comes before the validation, so typing the plate alone is enough to be offered the removed
    // vehicle, with brand and model still empty.
    if (offer_restore()) {
        return;
    }
    // The plate check reads the register, so it runs guarded like the write.
    save_checked_record([this] { return validation_message(); }, QStringLiteral("Не удалось сохранить ТС: "),
                        [this] {
                            // Both paths must return bool. The update passes on the store's own
                            // answer; an add counts as done once add_vehicle has returned without
                            // throwing.
                            const Record record = values();
                            if (vehicle_id_) {
                                return db_.update_vehicle(*vehicle_id_, with_loaded_version(record));
                            }
                            db_.add_vehicle(record);
                            return true;
                        },
                        vehicle_id_ ? QStringLiteral("ТС успешно обновлено") : QStringLiteral("ТС успешно добавлено"));
}

void VehicleDialog::reload_record()
{
    // Only the vehicle is read again; the driver list stays as the constructor filled it.
    load_vehicle();
}
