#pragma once

#include <QString>

class QAbstractButton;
class QBoxLayout;
class QTableWidget;
class QWidget;

// The removed records a register tab lists below its active ones, on
// request: "Показать удалённые", their rows greyed, and "Восстановить".
class RemovedRows
{
public:
    // Adds the switch and the restore button (hidden until the switch is on)
    // to `row`; `name` prefixes their object names ("vehicles" gives
    // show_removed_vehicles and restore_vehicles_button).
    RemovedRows(QWidget *parent, QBoxLayout *row, const QString &name);

    QAbstractButton *show_switch() const { return show_; }
    QAbstractButton *restore_button() const { return restore_; }
    bool shown() const;

    // After a fill: the rows from `first_removed` on are the removed ones.
    void mark(QTableWidget *table, int first_removed);
    bool is_removed(int row) const { return row >= first_removed_; }

private:
    QAbstractButton *show_ = nullptr;
    QAbstractButton *restore_ = nullptr;
    int first_removed_ = 0;
};
