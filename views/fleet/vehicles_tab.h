#pragma once

#include "store/database_manager.h"
#include "views/record_tab.h"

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

    QTableWidget *vehicles_table() const { return vehicles_table_; }

protected:
    // After a saved or deleted vehicle.
    void after_change() override;

private:
    void build_page();

    QTableWidget *vehicles_table_ = nullptr;
};
