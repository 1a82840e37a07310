#pragma once

#include "store/database_manager.h"
#include "views/money/date_range_filter.h"
#include "views/money/ledger_tab.h"

#include <memory>

class QLabel;
class QTableWidget;

// The tax payments of a date range; they count against profit on the
// overview, which the banner says. After a change the tab refreshes itself
// and emits figures_changed.
class TaxesTab : public LedgerTab
{
    Q_OBJECT

public:
    TaxesTab(DatabaseManager &db, QWidget *parent);
    ~TaxesTab() override;

    // refresh_taxes: the latest 100 payments of the range. When the read
    // fails, the warning is shown and the table keeps its contents.
    void refresh() override;
    TablePrintout printout() const override;
    void clear_tax_filters();
    void add_tax();
    void edit_tax();
    void delete_tax();

    QTableWidget *taxes_table() const { return taxes_table_; }

private:
    void build_page();

    std::unique_ptr<DateRangeFilter> dates_;
    QTableWidget *taxes_table_ = nullptr;
    // "(показаны последние 100 из 754)" while the table is capped.
    QLabel *capped_line_ = nullptr;
};
