#pragma once

#include <QTableWidgetItem>

// A cell that shows a text but sorts by a number kept beside it, so that
// "10 000,00 ₽" comes after "2 000,00 ₽" and id 10 after id 9.
class NumericSortItem : public QTableWidgetItem
{
public:
    static constexpr int sort_role = Qt::UserRole + 1;

    NumericSortItem(const QString &text, double value);

    // By number when both cells carry one; otherwise as Qt compares texts.
    bool operator<(const QTableWidgetItem &other) const override;
};
