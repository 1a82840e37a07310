#include "views/service/maintenance_dialog.h"

#include "domain/clock.h"
#include "domain/input_limits.h"
#include "views/field_builders.h"
#include "views/record_values.h"
#include "views/service/service_form.h"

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

namespace {

using record_values::plain_text;

constexpr int max_mileage = input_limits::mileage_max;
constexpr double max_cost = input_limits::service_cost_max;

// Both cost fields are made here so that they share one range, from zero to max_cost, and cannot
// take a negative amount.
QDoubleSpinBox *make_cost_field(QWidget *parent, const QString &name)
{
    return field_builders::make_money_spin_box(parent, name, 0.0, max_cost);
}

} // namespace

MaintenanceDialog::MaintenanceDialog(DatabaseManager &db, QWidget *parent, const OptionalId &maintenance_id)
    : BaseDialog(parent), db_(db), maintenance_id_(maintenance_id)
{
    setObjectName(QStringLiteral("maintenance_dialog"));
    setWindowTitle(maintenance_id_ ? QStringLiteral("Редактировать ТО") : QStringLiteral("Добавить ТО"));
    setModal(true);
    setFixedSize(500, 450);

    // The order matters: build_form() creates the widgets that the next calls fill, and the
    // vehicle list has to be in place before load_maintenance() can select a vehicle in it.
    build_form();
    record_values::fill_vehicle_choices(vehicle_, service_form::choose_vehicle_text(), db_.get_all_vehicles());
    if (maintenance_id_) {
        load_maintenance();
    }
}

void MaintenanceDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС *:"), vehicle_);

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    // The minimum has to stay 0, because a Qt spin box shows its special value text only while it
    // stands at its minimum.
    mileage_ = field_builders::make_spin_box(this, QStringLiteral("mileage"), 0, max_mileage, QStringLiteral(" км"));
    // 0 means "not given" and is stored as null.
    mileage_->setSpecialValueText(QStringLiteral("Не указан"));
    mileage_->setValue(0);
    form->addRow(QStringLiteral("Пробег:"), mileage_);

    work_type_ = field_builders::make_line_edit(this, QStringLiteral("work_type"),
                                                QStringLiteral("Например: Замена тормозных колодок"));
    form->addRow(QStringLiteral("Вид работ *:"), work_type_);

    executor_ = field_builders::make_line_edit(this, QStringLiteral("executor"), QStringLiteral("Например: ИП Иванов"));
    form->addRow(QStringLiteral("Исполнитель:"), executor_);

    work_cost_ = make_cost_field(this, QStringLiteral("work_cost"));
    form->addRow(QStringLiteral("Стоимость работ:"), work_cost_);

    parts_cost_ = make_cost_field(this, QStringLiteral("parts_cost"));
    form->addRow(QStringLiteral("Стоимость запчастей:"), parts_cost_);

    notes_ = field_builders::make_plain_text_edit(this, QStringLiteral("notes"), 80);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK leads to save() and not straight to accept(), so the input is checked and stored before
    // the dialog may close.
    connect(buttons, &QDialogButtonBox::accepted, this, &MaintenanceDialog::save);
    layout->addWidget(buttons);
    layout->addWidget(field_builders::make_required_hint(this));
}

void MaintenanceDialog::load_maintenance()
{
    // An entry that is gone leaves the new-entry values; saving then says it was removed.
    const OptionalRecord found = db_.get_maintenance_by_id(*maintenance_id_);
    if (!found) {
        return;
    }
    keep_loaded(*found);
    const Record &entry = *found;
    const auto field = [&entry](const char *column) {
        return entry.value(QLatin1String(column));
    };

    // A removed vehicle is not offered; "Выберите ТС *" stays.
    record_values::select_id(vehicle_, field("vehicle_id"));
    record_values::load_date(date_, field("date"));
    mileage_->setValue(0);
    record_values::load_number(mileage_, field("mileage"));
    work_type_->setText(plain_text(field("work_type")));
    executor_->setText(plain_text(field("executor")));
    record_values::load_number(work_cost_, field("work_cost"));
    record_values::load_number(parts_cost_, field("parts_cost"));
    notes_->setPlainText(plain_text(field("notes")));
}

QString MaintenanceDialog::validation_message() const
{
    // An empty combo box gives null data too, so with no vehicles to choose from the save is also
    // refused here.
    if (vehicle_->currentData().isNull()) {
        return QStringLiteral("Выберите ТС");
    }
    // Trimmed just as in values(), so a text of spaces alone counts as empty and is not stored as
    // a blank work type.
    if (work_type_->text().trimmed().isEmpty()) {
        return QStringLiteral("Введите вид работ");
    }
    return {};
}

Record MaintenanceDialog::values() const
{
    Record record;
    // Relies on validation_message() having passed, since null data would turn into id 0 here.
    record.insert(QStringLiteral("vehicle_id"), vehicle_->currentData().toLongLong());
    record.insert(QStringLiteral("date"), date_->date().toString(Qt::ISODate));
    // A mileage of 125000 goes in as that number, while 0 goes in as a null QVariant, so "not
    // given" stays distinct from a real reading.
    record.insert(QStringLiteral("mileage"), mileage_->value() == 0 ? QVariant() : QVariant(mileage_->value()));
    record.insert(QStringLiteral("work_type"), work_type_->text().trimmed());
    record.insert(QStringLiteral("executor"), executor_->text().trimmed());
    record.insert(QStringLiteral("work_cost"), work_cost_->value());
    record.insert(QStringLiteral("parts_cost"), parts_cost_->value());
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    return record;
}

void MaintenanceDialog::save()
{
    save_record(validation_message(), QStringLiteral("Не удалось сохранить ТО: "), [this] {
        const Record record = values();
        if (maintenance_id_) {
            return db_.update_maintenance(*maintenance_id_, with_loaded_version(record));
        }
        db_.add_maintenance(record);
        return true;
    });
}

void MaintenanceDialog::reload_record()
{
    load_maintenance();
}
