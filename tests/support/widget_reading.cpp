/*
 * Reads tables and combo boxes as plain text and makes choices in them. The list readers are built
 * on cell(), so a missing item shows up as the same marker in rows and columns alike.
 */
#include "tests/support/widget_reading.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLocale>
#include <QTableWidget>
#include <QTest>

namespace widget_reading {

void select_row(QTableWidget *table, int row)
{
    ASSERT_GE(row, 0);
    ASSERT_LT(row, table->rowCount());
    // Column 1 is clicked because column 0 holds the hidden id and has no area on screen. The
    // rectangle is in viewport coordinates, so the viewport gets the click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 1)).center());
    // Proves that the click landed on the row asked for.
    ASSERT_EQ(table->currentRow(), row);
}

QStringList combo_texts(const QComboBox *combo)
{
    QStringList texts;
    for (int index = 0; index < combo->count(); ++index) {
        texts << combo->itemText(index);
    }
    return texts;
}

void choose(QComboBox *combo, const QString &text)
{
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(index, 0) << text.toStdString();
    // Choosing the item that is already current emits no change signal.
    combo->setCurrentIndex(index);
}

QString cell(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    // The marker keeps a missing item apart from one with empty text.
    return item ? item->text() : QStringLiteral("<none>");
}

QStringList row_cells(const QTableWidget *table, int row)
{
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        cells << cell(table, row, column);
    }
    return cells;
}

QStringList column_texts(const QTableWidget *table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << cell(table, row, column);
    }
    return texts;
}

QStringList header_texts(const QTableWidget *table)
{
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        headers << table->horizontalHeaderItem(column)->text();
    }
    return headers;
}

int row_of(const QTableWidget *table, qint64 id)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        // Ids are compared as text without digit grouping, so 1234 matches "1234".
        if (cell(table, row, 0) == QString::number(id)) {
            return row;
        }
    }
    return -1;
}

QString typed_amount(const QString &whole, const QString &fraction)
{
    // Under the Russian default locale "12" and "50" give "12,50".
    return whole + QLocale().decimalPoint() + fraction;
}

} // namespace widget_reading
