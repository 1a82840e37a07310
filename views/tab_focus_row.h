#pragma once

#include <QObject>

class QTableWidget;

// Tab into a record table chooses a row at once, its current row or else the
// first, so that Enter, F2 and Delete act on it without a click or Space
// first. A table that already has a chosen row keeps it.
class TabFocusRow : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on `table`; owned by it.
    static void install(QTableWidget *table);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TabFocusRow(QTableWidget *table);

    QTableWidget *table_;
};
