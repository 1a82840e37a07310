#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
#include "views/record_tab.h"

#include <QColor>
#include <QVariant>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

// The engine-oil changes, each row coloured by how close its vehicle's
// odometer has come to that row's own due mileage. The filter takes effect on
// "Применить" (or any other refresh).
class OilChangesTab : public RecordTab
{
    Q_OBJECT

public:
    OilChangesTab(DatabaseManager &db, QWidget *parent);

    // The colours of a row: text on background.
    struct RowColours
    {
        QColor text;
        QColor background;
    };
    // Overdue: red; due soon: orange; otherwise none.
    // An unknown current mileage (a removed vehicle, or none recorded) gives none.
    static std::optional<RowColours> due_colours(const QVariant &mileage, const QVariant &next_change_km,
                                                 const QVariant &current_mileage);

    // refresh_oil_changes: the 100 newest changes under the filter. When a
    // read fails, the warning is shown and the table keeps its contents.
    void refresh() override;
    TablePrintout printout() const override;
    void clear_oil_changes_filters();
    void add_oil_change();
    void edit_oil_change();
    void delete_oil_change();

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const { return oil_changes_vehicle_filter_; }
    QTableWidget *oil_changes_table() const { return oil_changes_table_; }

protected:
    void filters_applied() override;

private:
    void build_page();
    QWidget *build_filters();

    QComboBox *oil_changes_vehicle_filter_ = nullptr;
    QTableWidget *oil_changes_table_ = nullptr;
    // "(показаны последние 100 из 754)" while the table is capped.
    QLabel *capped_line_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
