#pragma once

#include "store/database_manager.h"
#include "views/record_tab.h"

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
    // The period dialog for the selected driver, then the result.
    void calculate_driver_salary();

    QTableWidget *drivers_table() const { return drivers_table_; }

protected:
    // After a saved or deleted record.
    void after_change() override;

private:
    void build_page();

    QTableWidget *drivers_table_ = nullptr;
};
