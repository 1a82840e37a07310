/*
 * Checks how a QTableWidget is turned into a PrintTable: a small table is filled through the
 * record_table item builders, one column and one row are hidden, and the result is compared cell
 * by cell. Printed indexes count visible columns and rows only, so they can differ from the
 * table's own.
 */
#include "views/printout.h"
#include "views/record_table.h"

#include <gtest/gtest.h>

#include <QBrush>
#include <QDate>
#include <QTableWidget>

namespace {

// A tab's table as printed: the visible columns and rows only, each cell with
// the colours and alignment the screen gives it.
TEST(PrintoutTest, TableIsReadAsListedWithItsColoursAndAlignment)
{
    QTableWidget table(3, 4);
    table.setHorizontalHeaderLabels(
        {QStringLiteral("ID"), QStringLiteral("Госномер"), QStringLiteral("Сумма"), QStringLiteral("ОСАГО до")});
    const QDate today(2024, 3, 15);
    for (int row = 0; row < 3; ++row) {
        record_table::set_row_items(&table, row, {QString::number(row + 1), QStringLiteral("А00%1АА77").arg(row)});
        table.setItem(row, 2, record_table::money_item(1000.5 * (row + 1)));
        // The dates are 10, 14 and 18 March against a today of 15 March: row 0 is five days past
        // and row 2 three days ahead, so the two printed rows get different deadline colours.
        table.setItem(row, 3, record_table::deadline_item(QStringLiteral("2024-03-%1").arg(10 + 4 * row), today));
    }
    table.item(2, 1)->setBackground(QBrush(QColor(QStringLiteral("#FFCDD2"))));
    table.setColumnHidden(0, true);
    table.setRowHidden(1, true);

    const PrintTable printed = PrintTable::from_table_widget(&table);
    EXPECT_EQ(printed.headers,
              (QStringList{QStringLiteral("Госномер"), QStringLiteral("Сумма"), QStringLiteral("ОСАГО до")}));
    ASSERT_EQ(printed.rows.size(), 2);
    const QVector<PrintCell> &expired = printed.rows.at(0);
    // Table row 2 becomes printed row 1, because table row 1 is hidden.
    const QVector<PrintCell> &due_soon = printed.rows.at(1);
    ASSERT_EQ(expired.size(), 3);
    EXPECT_EQ(expired.at(0).text, QStringLiteral("А000АА77"));
    EXPECT_EQ(expired.at(0).alignment, Qt::AlignLeft);
    EXPECT_FALSE(expired.at(0).foreground.isValid());
    EXPECT_EQ(expired.at(1).text, QStringLiteral("1 000,50 ₽"));
    EXPECT_EQ(expired.at(1).alignment, Qt::AlignRight);
    EXPECT_EQ(expired.at(2).foreground, QColor(QStringLiteral("#FF0000")));
    EXPECT_EQ(due_soon.at(0).text, QStringLiteral("А002АА77"));
    EXPECT_EQ(due_soon.at(0).background, QColor(QStringLiteral("#FFCDD2")));
    EXPECT_EQ(due_soon.at(2).foreground, QColor(QStringLiteral("#FF8C00")));
}

} // namespace
