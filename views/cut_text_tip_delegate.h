#pragma once

#include <QFont>
#include <QHash>
#include <QString>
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
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // While on (one resize of a table's columns, where every cell is measured
    // with the same options), cells of one column with equal text and no
    // font, icon or check box of their own are measured once. The sizes of
    // one resize are kept for the next (those of its own texts only), so a
    // refresh showing mostly the texts of the one before measures only the
    // new ones; another font or style measures everything again.
    void set_measure_once(bool on);

private:
    bool measure_once_ = false;
    // This resize's sizes, and the last one's with the font and style they
    // were measured in.
    mutable QHash<QString, QSize> measured_;
    mutable QHash<QString, QSize> kept_;
    mutable bool kept_checked_ = false;
    mutable QFont kept_font_;
    mutable const QStyle *kept_style_ = nullptr;
};
