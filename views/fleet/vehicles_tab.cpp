#include "views/fleet/vehicles_tab.h"

#include "domain/clock.h"
#include "domain/formatters.h"
#include "views/field_builders.h"
#include "views/fleet/vehicle_card.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/print_action.h"
#include "views/record_table.h"
#include "views/record_values.h"

#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

// The actions read only these two cells of a row.
constexpr int id_column = 0;
constexpr int plate_column = 1;

QString whole_number(const QVariant &value)
{
    return value.isNull() ? QString() : QString::number(value.toLongLong());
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
    const auto add_button = [this, buttons](const char *name, const QString &text, void (VehiclesTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        return button;
    };
    add_button("add_vehicle_button", QStringLiteral("➕ Добавить ТС"), &VehiclesTab::add_vehicle)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+N"));
    add_button("edit_vehicle_button", QStringLiteral("✏️ Редактировать"), &VehiclesTab::edit_vehicle);
    add_button("delete_vehicle_button", QStringLiteral("🗑️ Удалить"), &VehiclesTab::delete_vehicle);
    add_button("refresh_vehicles_button", QStringLiteral("🔄 Обновить"), &VehiclesTab::refresh);
    add_button("print_vehicle_card_button", QStringLiteral("🖨️ Печать"), &VehiclesTab::print_vehicle_card)
        ->setToolTip(QStringLiteral("Карточка ТС"));
    add_button("pdf_vehicle_card_button", QStringLiteral("📄 PDF"), &VehiclesTab::export_vehicle_card_pdf)
        ->setToolTip(QStringLiteral("Карточка ТС в PDF"));
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {
        QStringLiteral("ID"),         QStringLiteral("Госномер"),     QStringLiteral("VIN"),
        QStringLiteral("Марка"),      QStringLiteral("Модель"),       QStringLiteral("Год"),
        QStringLiteral("Категория"),  QStringLiteral("Водитель"),     QStringLiteral("Пробег"),
        QStringLiteral("ОСАГО до"),   QStringLiteral("Техосмотр до"), QStringLiteral("Платон до"),
        QStringLiteral("Калибровка"),
    };
    vehicles_table_ = field_builders::make_record_table(this, QStringLiteral("vehicles_table"), headers);
    edit_on_double_click(vehicles_table_, [this] { edit_vehicle(); });
    vehicles_table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vehicles_table_, &QWidget::customContextMenuRequested, this, &VehiclesTab::show_context_menu);
    layout->addWidget(vehicles_table_);
}

void VehiclesTab::refresh()
{
    RecordList vehicles;
    if (!run_guarded([&] { vehicles = db_.get_all_vehicles(); })) {
        return;
    }

    const QDate today = Clock::today();
    vehicles_table_->setRowCount(vehicles.size());
    for (int row = 0; row < vehicles.size(); ++row) {
        const Record &vehicle = vehicles.at(row);
        const auto field = [&vehicle](const char *column) {
            return vehicle.value(QLatin1String(column));
        };
        const QStringList cells = {
            whole_number(field("id")),     plain_text(field("license_plate")), plain_text(field("vin")),
            plain_text(field("brand")),    plain_text(field("model")),         whole_number(field("year")),
            plain_text(field("category")), plain_text(field("driver_name")),   format_mileage(field("current_mileage")),
        };
        record_table::set_row_items(vehicles_table_, row, cells);
        int column = static_cast<int>(cells.size());
        for (const char *date : {"osago_date", "inspection_date", "platon_device_date", "tachograph_date"}) {
            vehicles_table_->setItem(row, column++, record_table::deadline_item(field(date), today));
        }
    }
    record_table::finish_fill(vehicles_table_);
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

TablePrintout VehiclesTab::printout() const
{
    return TablePrintout::of_table(vehicles_table_);
}

void VehiclesTab::show_context_menu(const QPoint &position)
{
    const QModelIndex index = vehicles_table_->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    vehicles_table_->selectRow(index.row());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("vehicle_context_menu"));
    connect(menu.addAction(QStringLiteral("🖨️ Печать карточки ТС")), &QAction::triggered, this,
            &VehiclesTab::print_vehicle_card);
    connect(menu.addAction(QStringLiteral("📄 Карточка ТС в PDF")), &QAction::triggered, this,
            &VehiclesTab::export_vehicle_card_pdf);
    menu.exec(vehicles_table_->viewport()->mapToGlobal(position));
}

std::optional<PrintDocument> VehiclesTab::selected_card()
{
    const OptionalId id = picked_id(vehicles_table_, QStringLiteral("Выберите ТС для карточки"));
    if (!id) {
        return std::nullopt;
    }
    std::optional<PrintDocument> card;
    if (!run_guarded([&] { card = VehicleCard::build(db_, *id, Clock::today()); })) {
        return std::nullopt;
    }
    return card;
}

void VehiclesTab::print_vehicle_card()
{
    if (const std::optional<PrintDocument> card = selected_card()) {
        PrintAction::preview(window(), *card);
    }
}

void VehiclesTab::export_vehicle_card_pdf()
{
    if (const std::optional<PrintDocument> card = selected_card()) {
        PrintAction::export_pdf(window(), db_, *card, card->title());
    }
}
