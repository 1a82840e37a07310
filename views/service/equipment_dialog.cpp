#include "views/service/equipment_dialog.h"

#include "domain/equipment_priority.h"
#include "domain/equipment_status.h"
#include "views/field_builders.h"
#include "views/record_values.h"
#include "views/service/service_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

constexpr double max_price = 10000000.0;

} // namespace

EquipmentDialog::EquipmentDialog(DatabaseManager &db, QWidget *parent, const OptionalId &equipment_id)
    : BaseDialog(parent), db_(db), equipment_id_(equipment_id)
{
    setObjectName(QStringLiteral("equipment_dialog"));
    setWindowTitle(equipment_id_ ? QStringLiteral("Редактировать оборудование")
                                 : QStringLiteral("Добавить оборудование"));
    setModal(true);
    setFixedSize(500, 350);

    build_form();
    // Has to come after build_form(), which creates the box, and before load_equipment(), since
    // select_id can only find a vehicle that is already listed.
    record_values::fill_vehicle_choices(vehicle_, QStringLiteral("Не указано"), db_.get_all_vehicles());
    if (equipment_id_) {
        load_equipment();
    }
}

void EquipmentDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    item_name_ = field_builders::make_line_edit(this, QStringLiteral("item_name"),
                                                QStringLiteral("Например: Шина 315/70 R22.5"));
    form->addRow(QStringLiteral("Наименование *:"), item_name_);

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС:"), vehicle_);

    status_ = field_builders::make_combo_box(this, QStringLiteral("status"), EquipmentStatus::get_all());
    status_->setCurrentIndex(0);
    form->addRow(QStringLiteral("Статус:"), status_);

    priority_ = field_builders::make_combo_box(this, QStringLiteral("priority"));
    // The name is what the user sees and the value is the item's data: loading searches by that
    // data and values() reads it back, so the wording of a name never reaches the store.
    for (const auto &[value, name] : EquipmentPriority::get_all()) {
        priority_->addItem(name, value);
    }
    priority_->setCurrentIndex(0);
    form->addRow(QStringLiteral("Приоритет:"), priority_);

    price_ = field_builders::make_money_spin_box(this, QStringLiteral("price"), 0.0, max_price);
    form->addRow(QStringLiteral("Цена:"), price_);

    notes_ = field_builders::make_plain_text_edit(this, QStringLiteral("notes"), 80);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &EquipmentDialog::save);
    layout->addWidget(buttons);
    layout->addWidget(field_builders::make_required_hint(this));
}

void EquipmentDialog::load_equipment()
{
    // An item that is gone leaves the new-item values; saving then says it was removed.
    const OptionalRecord found = db_.get_equipment_by_id(*equipment_id_);
    if (!found) {
        return;
    }
    keep_loaded(*found);
    const Record &item = *found;
    const auto field = [&item](const char *column) {
        return item.value(QLatin1String(column));
    };

    item_name_->setText(plain_text(field("item_name")));
    // No vehicle, or a removed one: "Не указано" stays.
    loaded_vehicle_id_ = field("vehicle_id");
    record_values::select_id(vehicle_, loaded_vehicle_id_);
    record_values::select_text(status_, field("status"));
    if (const auto priority = EquipmentPriority::get_by_value(field("priority"))) {
        const int index = priority_->findData(priority->priority_value());
        if (index >= 0) {
            priority_->setCurrentIndex(index);
        }
    }
    record_values::load_number(price_, field("price"));
    notes_->setPlainText(plain_text(field("notes")));
}

Record EquipmentDialog::values() const
{
    Record record;
    // Trimmed the same way as in the check in save(), so a name of spaces only is refused there
    // and an accepted one is stored without its outer spaces.
    record.insert(QStringLiteral("item_name"), item_name_->text().trimmed());
    record.insert(QStringLiteral("status"), status_->currentText());
    record.insert(QStringLiteral("priority"), priority_->currentData().toInt());
    record.insert(QStringLiteral("price"), price_->value());
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    record_values::insert_id_choice(record, QStringLiteral("vehicle_id"), vehicle_, loaded_vehicle_id_);
    return record;
}

void EquipmentDialog::save()
{
    save_record(item_name_->text().trimmed().isEmpty() ? QStringLiteral("Введите наименование оборудования")
                                                       : QString(),
                QStringLiteral("Не удалось сохранить оборудование: "), [this] {
                    const Record record = values();
                    if (equipment_id_) {
                        return db_.update_equipment(*equipment_id_, with_loaded_version(record));
                    }
                    db_.add_equipment(record);
                    return true;
                });
}

void EquipmentDialog::reload_record()
{
    load_equipment();
}
