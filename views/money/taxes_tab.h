#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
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

    // refresh_taxes: the latest 100 payments of the range (all of them
    // after "Показать все") and the totals line. When the read fails, the
    // warning is shown and the table keeps its contents.
    void refresh() override;
    // Every payment of the range, however many the table lists.
    TablePrintout printout() const override;
    void clear_tax_filters();
    void add_tax();
    void edit_tax();
    void delete_tax();

    QTableWidget *taxes_table() const { return taxes_table_; }

protected:
    void filters_applied() override;

private:
    void build_page();

    std::unique_ptr<DateRangeFilter> dates_;
    QTableWidget *taxes_table_ = nullptr;
    // "Всего: 8 697 249,29 ₽ · записей: 1 303" of every payment of the range.
    QLabel *totals_line_ = nullptr;
    // "(показаны последние 100 из 754)" while the table is capped.
    QLabel *capped_line_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
