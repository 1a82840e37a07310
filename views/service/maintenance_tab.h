#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
#include "views/record_tab.h"

#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;

// The log of maintenance work. The filters take effect on "Применить" (or any
// other refresh); after a change the tab refreshes itself and emits
// figures_changed, since the overview lists maintenance among its operations.
class MaintenanceTab : public RecordTab
{
    Q_OBJECT

public:
    MaintenanceTab(DatabaseManager &db, QWidget *parent);

    // refresh_maintenance: the 100 newest entries under the filters. When the
    // read fails, the warning is shown and the table keeps its contents.
    void refresh() override;
    TablePrintout printout() const override;
    void clear_maintenance_filters();
    void add_maintenance();
    void edit_maintenance();
    void delete_maintenance();

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const { return maintenance_vehicle_filter_; }
    QTableWidget *maintenance_table() const { return maintenance_table_; }

protected:
    // After a saved or deleted record.
    void after_change() override;
    void filters_applied() override;

private:
    void build_page();
    QWidget *build_filters();
    void fill_filters();

    QComboBox *maintenance_work_type_filter_ = nullptr;
    QComboBox *maintenance_vehicle_filter_ = nullptr;
    QTableWidget *maintenance_table_ = nullptr;
    // "(показаны последние 100 из 754)" while the table is capped.
    QLabel *capped_line_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
