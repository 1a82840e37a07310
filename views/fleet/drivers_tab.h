#pragma once

#include "store/database_manager.h"
#include "views/tab_base.h"

class QTableWidget;

// The driver register: the table of active drivers, the add, edit, delete
// and refresh actions and the salary of the selected driver. After a change
// it refreshes itself and emits drivers_changed.
class DriversTab : public TabBase
{
    Q_OBJECT

public:
    DriversTab(DatabaseManager &db, QWidget *parent);

    // refresh_drivers
    void refresh() override;
    void add_driver();
    void edit_driver();
    void delete_driver();
    // The period dialog for the selected driver, then the result.
    void calculate_driver_salary();

    QTableWidget *drivers_table() const { return drivers_table_; }

private:
    void build_page();
    // After a saved or removed driver.
    void finish_change(const QString &status_text);

    QTableWidget *drivers_table_ = nullptr;
};
