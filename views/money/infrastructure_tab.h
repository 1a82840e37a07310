#pragma once

#include "store/database_manager.h"
#include "views/capped_list.h"
#include "views/money/date_range_filter.h"
#include "views/money/ledger_tab.h"

#include <memory>

class QComboBox;
class QLabel;
class QTableWidget;

// The costs of the business's own premises and staff, by kind and cost item,
// with the totals of the listed costs. The table sorts by a header click; the
// chosen order (at first the newest id on top) is kept across refreshes.
class InfrastructureTab : public LedgerTab
{
    Q_OBJECT

public:
    InfrastructureTab(DatabaseManager &db, QWidget *parent);
    ~InfrastructureTab() override;

    // refresh_infrastructure: the latest 1000 costs under the filters (all
    // of them after "Показать все") and their totals. When the read fails,
    // the warning is shown and the table and labels keep their contents.
    void refresh() override;
    // Every cost under the filters, however many the table lists.
    TablePrintout printout() const override;
    void clear_infrastructure_filters();
    // Runs the cost-item dialog for the kind with that code.
    void add_infrastructure_category(const QString &category_type);
    void add_infrastructure_expense();
    void edit_infrastructure_expense();
    void delete_infrastructure_expense();

    QTableWidget *infrastructure_table() const { return infrastructure_table_; }

protected:
    // A theme switch recolours the headings.
    void changeEvent(QEvent *event) override;

private:
    void build_page();
    void colour_headings();
    QWidget *build_filters();
    QWidget *build_totals();
    void reset_filter_values();

    std::unique_ptr<DateRangeFilter> dates_;
    QComboBox *infrastructure_type_filter_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *infrastructure_total_label_ = nullptr;
    QLabel *infrastructure_summary_label_ = nullptr;
    QTableWidget *infrastructure_table_ = nullptr;
    std::unique_ptr<CappedList> listing_;
};
