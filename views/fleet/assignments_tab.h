#pragma once

#include "store/database_manager.h"
#include "views/record_tab.h"
#include "views/text_table_filler.h"

#include <memory>

class QTableWidget;

// The assignment history: every assignment, current or ended, also those of
// removed drivers and vehicles, newest first. After a change it refreshes
// itself and emits assignments_changed, since the vehicles' current drivers
// follow the assignments.
class AssignmentsTab : public RecordTab
{
    Q_OBJECT

public:
    AssignmentsTab(DatabaseManager &db, QWidget *parent);

    // refresh_assignments
    void refresh() override;
    TablePrintout printout() const override;
    void add_assignment();
    void edit_assignment();
    void delete_assignment();

    QTableWidget *assignments_table() const { return assignments_table_; }

protected:
    // After a saved or deleted record.
    void after_change() override;

private:
    void build_page();

    QTableWidget *assignments_table_ = nullptr;
    // Refills change only the rows that changed: the history is long.
    std::unique_ptr<TextTableFiller> filler_;
};
