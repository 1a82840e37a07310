#pragma once

#include <QSet>
#include <QString>

// The tabs in their order on the tab widget, as setup_ui adds them.
enum WindowPage : int
{
    overview_page,
    vehicles_page,
    drivers_page,
    assignments_page,
    incomes_page,
    expenses_page,
    taxes_page,
    maintenance_page,
    oil_changes_page,
    equipment_page,
    infrastructure_page,
    help_page,
};

// The pages that show the records of any of `tables`.
QSet<int> pages_showing(const QSet<QString> &tables);

// Every table some page shows: all of them may have changed while the
// server was out of reach.
QSet<QString> tables_shown();
