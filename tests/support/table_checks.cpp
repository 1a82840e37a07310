/*
 * Finds the rightmost visible column of a table and compares its right edge with the width of the
 * viewport.
 */
#include "tests/support/table_checks.h"

#include <QHeaderView>
#include <QTableWidget>

::testing::AssertionResult last_column_fills_table(const QTableWidget *table)
{
    if (!table) {
        return ::testing::AssertionFailure() << "no table";
    }
    const QHeaderView *header = table->horizontalHeader();
    int last = -1;
    // Goes by position on screen, since moved columns have a logical index that differs from it.
    // With the last of five columns hidden, the fourth is taken.
    for (int visual = header->count() - 1; visual >= 0 && last < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual))) {
            last = header->logicalIndex(visual);
        }
    }
    if (last < 0) {
        return ::testing::AssertionFailure() << "no visible column";
    }
    const int right = header->sectionViewportPosition(last) + header->sectionSize(last);
    const int edge = table->viewport()->width();
    if (!header->stretchLastSection() || right != edge) {
        return ::testing::AssertionFailure() << table->objectName().toStdString() << ": the last column ends at "
                                             << right << ", the table at " << edge;
    }
    return ::testing::AssertionSuccess();
}
