/*
 * Maps changed database tables to the tab indexes that show them. Both functions read one
 * table-to-pages map: pages_showing merges the rows of the given tables, and tables_shown returns
 * its keys. A page that starts showing another table has to be added to that table's row, or
 * pages_showing will leave it out.
 */
#include "app/window_pages.h"

#include <QHash>
#include <QVector>

namespace {

// The overview shows the figures, the events and the latest operations.
const QHash<QString, QVector<int>> &pages_of()
{
    static const QHash<QString, QVector<int>> pages = {
        // Besides the register: every list showing a vehicle's plate, with its filter.
        {QStringLiteral("vehicles"),
         {vehicles_page, assignments_page, overview_page, incomes_page, expenses_page, maintenance_page,
          oil_changes_page, equipment_page}},
        {QStringLiteral("drivers"), {drivers_page, assignments_page, vehicles_page, overview_page}},
        {QStringLiteral("driver_vehicle_assignment"), {assignments_page, vehicles_page}},
        {QStringLiteral("incomes"), {incomes_page, overview_page}},
        {QStringLiteral("expenses"), {expenses_page, overview_page}},
        {QStringLiteral("taxes"), {taxes_page, overview_page}},
        {QStringLiteral("maintenance"), {maintenance_page, overview_page}},
        {QStringLiteral("oil_changes"), {oil_changes_page, overview_page}},
        {QStringLiteral("equipment"), {equipment_page}},
        {QStringLiteral("infrastructure_expenses"), {infrastructure_page, overview_page}},
        {QStringLiteral("infrastructure_categories"), {infrastructure_page}},
        {QStringLiteral("calendar_notes"), {overview_page}},
        {QStringLiteral("odometer_readings"), {vehicles_page, maintenance_page, oil_changes_page}},
    };
    return pages;
}

} // namespace

QSet<int> pages_showing(const QSet<QString> &tables)
{
    QSet<int> pages;
    for (const QString &table : tables) {
        // A table without a row gives an empty list and adds no page. Incomes {4, 0} and taxes {6,
        // 0} merge into {0, 4, 6}, with the overview once.
        for (int index : pages_of().value(table)) {
            pages.insert(index);
        }
    }
    return pages;
}

QSet<QString> tables_shown()
{
    // Kept in a variable so that both iterators come from one list.
    const QList<QString> tables = pages_of().keys();
    return QSet<QString>(tables.cbegin(), tables.cend());
}
