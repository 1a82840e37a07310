#pragma once

#include "store/database_manager.h"
#include "views/fleet/removed_rows.h"
#include "views/record_tab.h"

#include <memory>

class QTableWidget;

// The driver register: the table of active drivers, the add, edit, delete
// and refresh actions and the salary of the selected driver. After a change
// it refreshes itself and emits drivers_changed.
class DriversTab : public RecordTab
{
    Q_OBJECT

public:
    DriversTab(DatabaseManager &db, QWidget *parent);

    // refresh_drivers
    void refresh() override;
    TablePrintout printout() const override;
    void add_driver();
    void edit_driver();
    void delete_driver();
    // Brings the selected removed driver back into the register.
    void restore_driver();
    // The period dialog for the selected driver, then the result.
    void calculate_driver_salary();

    QTableWidget *drivers_table() const { return drivers_table_; }

protected:
    // After a saved or deleted record.
    void after_change() override;

private:
    void build_page();
    // Edit and delete refuse a removed driver's row (its salary may still be due); true when it is one.
    bool refuse_removed_row();

    QTableWidget *drivers_table_ = nullptr;
    std::unique_ptr<RemovedRows> removed_;
};
