#include "views/fleet/vehicles_tab.h"

#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/record_columns.h"
#include "views/record_table.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The actions read only these two cells of a row.
constexpr int id_column = 0;
constexpr int plate_column = 1;

// The document dates are coloured against `today`.
RecordColumns vehicle_columns(const QDate &today)
{
    return {
        record_columns::id(),
        record_columns::text(QStringLiteral("Госномер"), "license_plate"),
        record_columns::text(QStringLiteral("VIN"), "vin"),
        record_columns::text(QStringLiteral("Марка"), "brand"),
        record_columns::text(QStringLiteral("Модель"), "model"),
        record_columns::whole_number(QStringLiteral("Год"), "year"),
        record_columns::text(QStringLiteral("Категория"), "category"),
        record_columns::text(QStringLiteral("Водитель"), "driver_name"),
        record_columns::mileage(QStringLiteral("Пробег"), "current_mileage"),
        record_columns::deadline(QStringLiteral("ОСАГО до"), "osago_date", today),
        record_columns::deadline(QStringLiteral("Техосмотр до"), "inspection_date", today),
        record_columns::deadline(QStringLiteral("Платон до"), "platon_device_date", today),
        record_columns::deadline(QStringLiteral("Калибровка"), "tachograph_date", today),
    };
}

} // namespace

VehiclesTab::VehiclesTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("vehicles_tab"));
    build_page();
    request_refresh();
}

void VehiclesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_vehicle_button", QStringLiteral("➕ Добавить ТС"), &VehiclesTab::add_vehicle)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+N"));
    add_action_button(buttons, "edit_vehicle_button", QStringLiteral("✏️ Редактировать"),
                      &VehiclesTab::edit_vehicle);
    add_action_button(buttons, "delete_vehicle_button", QStringLiteral("🗑️ Удалить"),
                      &VehiclesTab::delete_vehicle);
    add_action_button(buttons, "refresh_vehicles_button", QStringLiteral("🔄 Обновить"), &VehiclesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    vehicles_table_ = field_builders::make_record_table(this, QStringLiteral("vehicles_table"),
                                                        record_columns::titles(vehicle_columns(Clock::today())));
    edit_on_double_click(vehicles_table_, [this] { edit_vehicle(); });
    layout->addWidget(vehicles_table_);
}

void VehiclesTab::refresh()
{
    RecordList vehicles;
    if (!run_guarded([&] { vehicles = db_.get_all_vehicles(); })) {
        return;
    }

    record_columns::fill(vehicles_table_, vehicle_columns(Clock::today()), vehicles);
    vehicles_table_->setColumnHidden(id_column, true);
}

void VehiclesTab::after_change()
{
    Q_EMIT vehicles_changed();
}

void VehiclesTab::add_vehicle()
{
    add_record<VehicleDialog>(QStringLiteral("ТС добавлено"));
}

void VehiclesTab::edit_vehicle()
{
    edit_record<VehicleDialog>(vehicles_table_, QStringLiteral("Выберите ТС для редактирования"),
                               QStringLiteral("ТС обновлено"));
}

void VehiclesTab::delete_vehicle()
{
    delete_record(
        vehicles_table_, QStringLiteral("Выберите ТС для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить ТС %1?")
                .arg(record_table::cell_text(vehicles_table_, row, plate_column));
        },
        [this](qint64 id) { db_.delete_vehicle(id); }, QStringLiteral("ТС удалено"));
}
