#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
#include "views/money/date_range_filter.h"
#include "views/money/ledger_tab.h"

#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;

// The income ledger with its filters and totals. The filters take effect on
// "Применить" (or any other refresh); after a change the tab refreshes itself
// and emits figures_changed for the overview.
class IncomesTab : public LedgerTab
{
    Q_OBJECT

public:
    IncomesTab(DatabaseManager &db, QWidget *parent);
    ~IncomesTab() override;

    // refresh_incomes: the table (latest 100 under the filters, all of them
    // after "Показать все") and the summary. When a read fails, the warning
    // is shown and both keep their contents.
    void refresh() override;
    // Every income under the filters, however many the table lists.
    TablePrintout printout() const override;
    void clear_income_filters();
    void add_income();
    void edit_income();
    void delete_income();

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const { return income_vehicle_filter_; }
    QTableWidget *incomes_table() const { return incomes_table_; }

protected:
    void filters_applied() override;

private:
    void build_page();
    QWidget *build_filters();
    void fill_filters();
    void reset_filter_values();

    std::unique_ptr<DateRangeFilter> dates_;
    QComboBox *income_category_filter_ = nullptr;
    QComboBox *income_vehicle_filter_ = nullptr;
    QLabel *income_summary_label_ = nullptr;
    QTableWidget *incomes_table_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
