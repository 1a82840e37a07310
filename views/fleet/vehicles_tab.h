#pragma once

#include "store/database_manager.h"
#include "views/fleet/removed_rows.h"
#include "views/print_document.h"
#include "views/record_tab.h"

#include <memory>
#include <optional>

class QPoint;
class QTableWidget;

// The vehicle register: the table of active vehicles and the add, edit,
// delete and refresh actions. After a change it refreshes itself and emits
// vehicles_changed for the other views that list vehicles.
class VehiclesTab : public RecordTab
{
    Q_OBJECT

public:
    VehiclesTab(DatabaseManager &db, QWidget *parent);

    // refresh_vehicles
    void refresh() override;
    TablePrintout printout() const override;
    void add_vehicle();
    void edit_vehicle();
    void delete_vehicle();
    // Brings the selected removed vehicle back into the register.
    void restore_vehicle();
    // "Карточка ТС" of the selected vehicle, through the print preview or as a PDF.
    void print_vehicle_card();
    void export_vehicle_card_pdf();

    QTableWidget *vehicles_table() const { return vehicles_table_; }

protected:
    // After a saved or deleted vehicle.
    void after_change() override;

private:
    void build_page();
    void show_context_menu(const QPoint &position);
    // The selected vehicle's card, or nothing (a warning without a selected
    // row, or after a failed read).
    std::optional<PrintDocument> selected_card();
    // Edit and delete refuse a removed vehicle's row; true when it is one.
    bool refuse_removed_row();

    QTableWidget *vehicles_table_ = nullptr;
    std::unique_ptr<RemovedRows> removed_;
};
