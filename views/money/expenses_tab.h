#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
#include "views/money/date_range_filter.h"
#include "views/money/ledger_tab.h"

#include <memory>

class QBoxLayout;
class QComboBox;
class QLabel;
class QTableWidget;

// The expense ledger with its filters and the totals of every expense they
// match. The filters take effect on "Применить" (or any other refresh); after
// a change the tab refreshes itself and emits figures_changed for the
// overview.
class ExpensesTab : public LedgerTab
{
    Q_OBJECT

public:
    ExpensesTab(DatabaseManager &db, QWidget *parent);
    ~ExpensesTab() override;

    // refresh_expenses: the latest 100 expenses under the filters (all of
    // them after "Показать все") and the totals line. When the read fails,
    // the warning is shown and the table keeps its contents.
    void refresh() override;
    // Every expense under the filters, however many the table lists.
    TablePrintout printout() const override;
    void clear_expense_filters();
    void add_expense();
    void edit_expense();
    void delete_expense();
    // The fuel entries of one vehicle over the period its fuel check looks
    // at (13 months up to today), shown at once.
    void show_fuel_entries(qint64 vehicle_id);

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const { return expense_vehicle_filter_; }
    QTableWidget *expenses_table() const { return expenses_table_; }

protected:
    void filters_applied() override;

private:
    void build_page();
    QBoxLayout *build_totals_row();
    QWidget *build_filters();
    void fill_filters();
    void reset_filter_values();

    std::unique_ptr<DateRangeFilter> dates_;
    QComboBox *expense_category_filter_ = nullptr;
    QComboBox *expense_vehicle_filter_ = nullptr;
    QTableWidget *expenses_table_ = nullptr;
    // "Всего: 8 697 249,29 ₽ · записей: 1 303" of every expense the filters match.
    QLabel *totals_line_ = nullptr;
    // "(показаны последние 100 из 754)" while the table is capped.
    QLabel *capped_line_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
