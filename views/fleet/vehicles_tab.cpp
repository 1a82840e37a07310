/*
 * Shows the vehicle register as a table and leads the buttons, row actions and context menu to
 * adding, editing, deleting, restoring and printing. A refresh reads the active vehicles and, when
 * the switch is on, appends the removed ones; the count of active rows then tells the two groups
 * apart. Actions on a vehicle start from the selected row, and edit and delete turn away a removed
 * one. Store reads and writes go through the guarded helpers of the base class, and a successful
 * change ends in a refreshed table.
 */
#include "views/fleet/vehicles_tab.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/fleet/vehicle_card.h"
#include "views/fleet/vehicle_dialog.h"
#include "views/print_action.h"
#include "views/record_columns.h"
#include "views/record_table.h"

#include <QAbstractButton>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The document dates are coloured against `today`.
RecordColumns vehicle_columns(const QDate &today)
{
    // Headers, cells and column_of all come from this list, so a column is added or moved here
    // alone.
    RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Госномер"), "license_plate"),
        record_columns::text(QStringLiteral("VIN"), "vin"),
        record_columns::text(QStringLiteral("Марка"), "brand"),
        record_columns::text(QStringLiteral("Модель"), "model"),
        record_columns::whole_number(QStringLiteral("Год"), "year"),
        record_columns::text(QStringLiteral("Категория"), "category"),
        record_columns::text(QStringLiteral("Водитель"), "driver_name"),
        record_columns::mileage(QStringLiteral("Пробег"), "current_mileage"),
    };
    // One column for each document kind registered for vehicles; a new kind shows up without a
    // change here.
    for (const DocumentKindInfo &kind : document_kinds_of(QStringLiteral("vehicles"))) {
        columns.append(record_columns::document(kind.kind, today));
    }
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    // Built once, on the first call. The null date does no harm, because only positions are looked
    // up and no cell is coloured from this copy. For example "license_plate", second in the list,
    // gives column 1.
    static const RecordColumns columns = vehicle_columns(QDate());
    return record_columns::index_of(columns, field);
}

} // namespace

VehiclesTab::VehiclesTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("vehicles_tab"));
    // Must come before the refresh is requested, since refresh() uses the table and removed_
    // created here.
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
    add_action_button(buttons, "print_vehicle_card_button", QStringLiteral("🖨️ Печать"),
                      &VehiclesTab::print_vehicle_card)
        ->setToolTip(QStringLiteral("Карточка ТС"));
    add_action_button(buttons, "pdf_vehicle_card_button", QStringLiteral("📄 PDF"),
                      &VehiclesTab::export_vehicle_card_pdf)
        ->setToolTip(QStringLiteral("Карточка ТС в PDF"));
    // Created after the tab's own buttons and before the stretch, and before the two connections
    // below, which need its switch and button.
    removed_ = std::make_unique<RemovedRows>(this, buttons, QStringLiteral("vehicles"));
    connect(removed_->show_switch(), &QAbstractButton::toggled, this, &VehiclesTab::refresh);
    connect(removed_->restore_button(), &QAbstractButton::clicked, this, &VehiclesTab::restore_vehicle);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Only the headers are set here; the rows arrive with refresh().
    vehicles_table_ = field_builders::make_record_table(this, QStringLiteral("vehicles_table"),
                                                        record_columns::titles(vehicle_columns(Clock::today())));
    bind_row_actions(
        vehicles_table_, [this] { edit_vehicle(); }, [this] { delete_vehicle(); });
    // Without this policy the table does not emit customContextMenuRequested.
    vehicles_table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vehicles_table_, &QWidget::customContextMenuRequested, this, &VehiclesTab::show_context_menu);
    layout->addWidget(vehicles_table_);
}

void VehiclesTab::refresh()
{
    // Read into a local list first: when a read fails, the method returns before touching the
    // table, and the old rows stay.
    RecordList vehicles;
    int active = 0;
    if (!run_guarded([&] {
            vehicles = db_.get_all_vehicles();
            // Counted before the removed vehicles are appended. With 12 active and 3 removed the
            // count is 12: rows 0 to 11 are active, and rows 12 to 14 are marked as removed below.
            active = static_cast<int>(vehicles.size());
            if (removed_->shown()) {
                vehicles += db_.get_removed_vehicles();
            }
        })) {
        return;
    }

    record_columns::fill(vehicles_table_, vehicle_columns(Clock::today()), vehicles);
    // Marks the rows just filled, so it has to follow fill().
    removed_->mark(vehicles_table_, active);
    // The id column is hidden but kept in the table.
    vehicles_table_->setColumnHidden(column_of("id"), true);
}

void VehiclesTab::after_change()
{
    Q_EMIT vehicles_changed();
}

void VehiclesTab::add_vehicle()
{
    OptionalId restored;
    // Without an id the dialog opens for adding. The callback copies restored_id() out while the
    // dialog still exists.
    if (!run_record_dialog<VehicleDialog>(std::nullopt,
                                          [&restored](VehicleDialog &dialog) { restored = dialog.restored_id(); })) {
        return;
    }
    if (!restored) {
        finish_change(QStringLiteral("ТС добавлено"));
        return;
    }
    // Back with its history; the user goes on with it where they meant to add one.
    finish_change(QStringLiteral("ТС восстановлено"));
    // Works only after finish_change: its refresh brings the restored vehicle in among the active
    // rows, where it can be selected.
    record_table::select_row_with_id(vehicles_table_, *restored);
    // Opens the restored vehicle for editing. Cancelling this second dialog does not undo the
    // restore, which has already been reported.
    if (run_record_dialog<VehicleDialog>(restored)) {
        finish_change(QStringLiteral("ТС обновлено"));
    }
}

bool VehiclesTab::refuse_removed_row()
{
    const int row = record_table::selected_row(vehicles_table_);
    // With no row selected this returns false, so the caller goes on and shows its own "Выберите
    // ТС" message. is_removed is not asked about a negative row.
    if (row < 0 || !removed_->is_removed(row)) {
        return false;
    }
    UserPrompt::warning(this, QStringLiteral("Ошибка"),
                        QStringLiteral("ТС удалено: сначала верните его кнопкой «Восстановить»"));
    return true;
}

void VehiclesTab::restore_vehicle()
{
    const OptionalId id = picked_id(vehicles_table_, QStringLiteral("Выберите удалённое ТС для восстановления"));
    if (!id) {
        return;
    }
    // The reverse of refuse_removed_row: here an active row is refused. picked_id has already
    // returned an id, so a row is selected.
    if (!removed_->is_removed(record_table::selected_row(vehicles_table_))) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Это ТС не удалено"));
        return;
    }
    // The result of restore_vehicle is not looked at: a vehicle that is already back is active
    // either way, and the table needs the refresh in both cases.
    if (run_guarded([&] { db_.restore_vehicle(*id); })) {
        finish_change(QStringLiteral("ТС восстановлено"));
    }
}

void VehiclesTab::edit_vehicle()
{
    if (refuse_removed_row()) {
        return;
    }
    edit_record<VehicleDialog>(vehicles_table_, QStringLiteral("Выберите ТС для редактирования"),
                               QStringLiteral("ТС обновлено"));
}

void VehiclesTab::delete_vehicle()
{
    if (refuse_removed_row()) {
        return;
    }
    delete_record(
        vehicles_table_, QStringLiteral("Выберите ТС для удаления"),
        [this](int row) {
            // The plate in the question is read from the table cell, so asking needs no store
            // read.
            return QStringLiteral("Вы уверены, что хотите удалить ТС %1?")
                .arg(record_table::cell_text(vehicles_table_, row, column_of("license_plate")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_vehicle(id, version); }, QStringLiteral("ТС удалено"));
}

TablePrintout VehiclesTab::printout() const
{
    // Taken from the table as last filled, without reading the store again.
    return TablePrintout::of_table(vehicles_table_);
}

void VehiclesTab::show_context_menu(const QPoint &position)
{
    // The position is in viewport coordinates, which indexAt expects. For the same reason the menu
    // is placed through the viewport below; mapping through the table would shift it by the
    // headers.
    const QModelIndex index = vehicles_table_->indexAt(position);
    if (!index.isValid()) {
        return;
    }
    // The card actions work on the selected row, so the row under the pointer is selected first.
    vehicles_table_->selectRow(index.row());
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("vehicle_context_menu"));
    connect(menu.addAction(QStringLiteral("🖨️ Печать карточки ТС")), &QAction::triggered, this,
            &VehiclesTab::print_vehicle_card);
    connect(menu.addAction(QStringLiteral("📄 Карточка ТС в PDF")), &QAction::triggered, this,
            &VehiclesTab::export_vehicle_card_pdf);
    // exec() blocks until the menu closes, so the menu can live on the stack.
    menu.exec(vehicles_table_->viewport()->mapToGlobal(position));
}

// Gives the print and PDF actions one shared path. Unlike edit and delete it does not turn away a
// removed vehicle's row.
std::optional<PrintDocument> VehiclesTab::selected_card()
{
    const OptionalId id = picked_id(vehicles_table_, QStringLiteral("Выберите ТС для карточки"));
    if (!id) {
        return std::nullopt;
    }
    std::optional<PrintDocument> card;
    // VehicleCard::build throws on a failed read or when the vehicle is gone, hence the guard.
    if (!run_guarded([&] { card = VehicleCard::build(db_, *id, Clock::today()); })) {
        return std::nullopt;
    }
    return card;
}

void VehiclesTab::print_vehicle_card()
{
    // Nothing is said when there is no card, because selected_card has already warned the user.
    if (const std::optional<PrintDocument> card = selected_card()) {
        PrintAction::preview(window(), *card);
    }
}

void VehiclesTab::export_vehicle_card_pdf()
{
    if (const std::optional<PrintDocument> card = selected_card()) {
        // The card's title is passed along with the document to the export.
        PrintAction::export_pdf(window(), db_, *card, card->title());
    }
}
