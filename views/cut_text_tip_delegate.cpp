#include "views/cut_text_tip_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

CutTextTipDelegate::CutTextTipDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool CutTextTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid() || !index.data(Qt::ToolTipRole).isNull()) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    const QSize needed = sizeHint(option, index);
    // The table wraps long text: then the cut shows in the height.
    const bool cut = text.contains(QLatin1Char('\n')) || needed.width() > option.rect.width() ||
                     needed.height() > option.rect.height();
    if (text.isEmpty() || !cut) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view, option.rect);
    return true;
}
