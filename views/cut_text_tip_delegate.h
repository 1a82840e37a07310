#pragma once

#include <QStyledItemDelegate>

// Shows a cell's whole text as its tool tip when the cell is too narrow for
// it (or the text has several lines); a cell with a tool tip of its own keeps
// that one.
class CutTextTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CutTextTipDelegate(QObject *parent);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
