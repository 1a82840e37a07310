#pragma once

#include "views/tab_base.h"

class QComboBox;

// The income ledger with its filters and totals.
class IncomesTab : public TabBase
{
    Q_OBJECT

public:
    IncomesTab(DatabaseManager &db, QWidget *parent);

    void refresh() override;
    void add_income();
    void edit_income();
    void delete_income();

    // The vehicle filter, re-filled by the main window after register changes.
    QComboBox *vehicle_filter() const;
};
