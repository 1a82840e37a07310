#pragma once

#include "store/database_manager.h"
#include "views/record_tab.h"

class QComboBox;
class QTableWidget;

// The purchase list, filtered by status, category (the first word of the
// names) and vehicle. The filters take effect on "Применить фильтры" (or any
// other refresh); after a change the table and then the category list are
// re-read. Nothing here enters the overview's figures.
class EquipmentTab : public RecordTab
{
    Q_OBJECT

public:
    EquipmentTab(DatabaseManager &db, QWidget *parent);

    // refresh_equipment: every item under the filters, high priority first,
    // then newest first. When the read fails, the warning is shown and the
    // table keeps its contents.
    void refresh() override;
    TablePrintout printout() const override;
    void clear_equipment_filters();
    // Rebuilds the category filter, keeping the chosen category while it
    // still exists; the table is not re-read.
    void refresh_equipment_categories();
    void add_equipment();
    void edit_equipment();
    void delete_equipment();

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const { return equipment_vehicle_filter_; }
    QTableWidget *equipment_table() const { return equipment_table_; }

protected:
    // After a saved or deleted record.
    void after_change() override;

private:
    void build_page();
    QWidget *build_filters();
    void fill_filters();

    QComboBox *equipment_status_filter_ = nullptr;
    QComboBox *equipment_category_filter_ = nullptr;
    QComboBox *equipment_vehicle_filter_ = nullptr;
    QTableWidget *equipment_table_ = nullptr;
};
