/*
 * Stores a number under its own data role beside the shown text and compares by it, leaving the
 * comparison to Qt unless both cells have one.
 */
#include "views/numeric_sort_item.h"

NumericSortItem::NumericSortItem(const QString &text, double value) : QTableWidgetItem(text)
{
    setData(sort_role, value);
}

bool NumericSortItem::operator<(const QTableWidgetItem &other) const
{
    const QVariant mine = data(sort_role);
    const QVariant theirs = other.data(sort_role);
    if (mine.isValid() && theirs.isValid()) {
        return mine.toDouble() < theirs.toDouble();
    }
    return QTableWidgetItem::operator<(other);
}
