#include "views/fleet/vehicles_tab.h"

#include "app/user_prompt.h"
#include "domain/formatters.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/form_fields.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

using form_fields::plain_text;

QTableWidgetItem *text_item(const QString &text)
{
    return new QTableWidgetItem(text);
}

QString whole_number(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
}

} // namespace

VehiclesTab::VehiclesTab(DatabaseManager &db, QWidget *parent) : TabBase(db, parent)
{
    setObjectName(QStringLiteral("vehicles_tab"));
    build_page();
    refresh();
}

void VehiclesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (VehiclesTab::*action)()) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_vehicle_button", QStringLiteral("➕ Добавить ТС"), &VehiclesTab::add_vehicle)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+N"));
    add_button("edit_vehicle_button", QStringLiteral("✏️ Редактировать"), &VehiclesTab::edit_vehicle);
    add_button("delete_vehicle_button", QStringLiteral("🗑️ Удалить"), &VehiclesTab::delete_vehicle);
    add_button("refresh_vehicles_button", QStringLiteral("🔄 Обновить"), &VehiclesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    vehicles_table_ = new QTableWidget(this);
    vehicles_table_->setObjectName(QStringLiteral("vehicles_table"));
    const QStringList headers = {
        QStringLiteral("ID"),         QStringLiteral("Госномер"),     QStringLiteral("VIN"),
        QStringLiteral("Марка"),      QStringLiteral("Модель"),       QStringLiteral("Год"),
        QStringLiteral("Категория"),  QStringLiteral("Водитель"),     QStringLiteral("Пробег"),
        QStringLiteral("ОСАГО до"),   QStringLiteral("Техосмотр до"), QStringLiteral("Платон до"),
        QStringLiteral("Калибровка"),
    };
    vehicles_table_->setColumnCount(headers.size());
    vehicles_table_->setHorizontalHeaderLabels(headers);
    vehicles_table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    vehicles_table_->setAlternatingRowColors(true);
    // A display only: an edit typed into a cell would never reach the store.
    vehicles_table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vehicles_table_->setSortingEnabled(false);
    vehicles_table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(vehicles_table_);
}

void VehiclesTab::refresh()
{
    RecordList vehicles;
    if (!run_guarded([&] { vehicles = db_.get_all_vehicles(); })) {
        return;
    }

    vehicles_table_->setRowCount(vehicles.size());
    for (int row = 0; row < vehicles.size(); ++row) {
        const Record &vehicle = vehicles.at(row);
        const auto field = [&vehicle](const char *column) {
            return vehicle.value(QLatin1String(column));
        };
        const QStringList cells = {
            whole_number(field("id")),
            plain_text(field("license_plate")),
            plain_text(field("vin")),
            plain_text(field("brand")),
            plain_text(field("model")),
            whole_number(field("year")),
            plain_text(field("category")),
            plain_text(field("driver_name")),
            format_mileage(field("current_mileage")),
            plain_text(field("osago_date")),
            plain_text(field("inspection_date")),
            plain_text(field("platon_device_date")),
            plain_text(field("tachograph_date")),
        };
        for (int column = 0; column < cells.size(); ++column) {
            vehicles_table_->setItem(row, column, text_item(cells.at(column)));
        }
    }
    vehicles_table_->resizeColumnsToContents();
    vehicles_table_->setColumnHidden(0, true);
}

bool VehiclesTab::run_dialog(const OptionalId &vehicle_id)
{
    // The dialog reads the drivers and the vehicle while it is built; a failed
    // read is reported like any other store error of the tab.
    std::unique_ptr<VehicleDialog> dialog;
    if (!run_guarded([&] { dialog = std::make_unique<VehicleDialog>(db_, window(), vehicle_id); })) {
        return false;
    }
    return dialog->exec() == QDialog::Accepted;
}

void VehiclesTab::finish_change(const QString &status_text)
{
    refresh();
    Q_EMIT vehicles_changed();
    Q_EMIT status_message(status_text);
}

OptionalId VehiclesTab::current_vehicle_id() const
{
    const int row = vehicles_table_->currentRow();
    const QTableWidgetItem *item = row >= 0 ? vehicles_table_->item(row, 0) : nullptr;
    if (!item) {
        return std::nullopt;
    }
    return item->text().toLongLong();
}

void VehiclesTab::add_vehicle()
{
    if (run_dialog(std::nullopt)) {
        finish_change(QStringLiteral("ТС добавлено"));
    }
}

void VehiclesTab::edit_vehicle()
{
    const OptionalId vehicle_id = current_vehicle_id();
    if (!vehicle_id) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Выберите ТС для редактирования"));
        return;
    }
    if (run_dialog(vehicle_id)) {
        finish_change(QStringLiteral("ТС обновлено"));
    }
}

void VehiclesTab::delete_vehicle()
{
    const OptionalId vehicle_id = current_vehicle_id();
    if (!vehicle_id) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Выберите ТС для удаления"));
        return;
    }
    const QString plate = vehicles_table_->item(vehicles_table_->currentRow(), 1)->text();
    if (!UserPrompt::confirm_deletion(this, QStringLiteral("Вы уверены, что хотите удалить ТС %1?").arg(plate))) {
        return;
    }
    if (run_guarded([&] { db_.delete_vehicle(*vehicle_id); })) {
        finish_change(QStringLiteral("ТС удалено"));
    }
}
