/*
 * Shows the whole text of a cut cell as a tool tip and spares repeated measuring while columns are
 * resized. helpEvent finds a cut by comparing sizeHint with the cell's rectangle. In measure-once
 * mode sizeHint looks in measured_, then in kept_, and only then asks the base class.
 */
#include "views/cut_text_tip_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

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
        // Takes away a tip still showing for another cell; returning true marks the event as
        // handled.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), text, view, option.rect);
    return true;
}

void CutTextTipDelegate::set_measure_once(bool on)
{
    // Only a change from on to off hands the sizes over. A second call with off would otherwise
    // replace kept_ with an empty table.
    if (measure_once_ && !on) {
        kept_ = std::move(measured_);
    }
    measure_once_ = on;
    measured_.clear();
    kept_checked_ = false;
}

QSize CutTextTipDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // These roles can change a cell's size without changing its text, so the key below would not
    // tell such cells apart.
    if (!measure_once_ || index.data(Qt::FontRole).isValid() || index.data(Qt::DecorationRole).isValid() ||
        index.data(Qt::CheckStateRole).isValid() || index.data(Qt::SizeHintRole).isValid()) {
        return QStyledItemDelegate::sizeHint(option, index);
    }
    // A number is shown through the locale, a text as it is.
    const QVariant shown = index.data(Qt::DisplayRole);
    // The type keeps a number apart from the same digits as text: in column 2 the int 5 gives
    // "2:2:5" and the string "5" gives "2:10:5".
    const QString key = QString::number(index.column()) + QLatin1Char(':') + QString::number(shown.userType()) +
                        QLatin1Char(':') + shown.toString();
    const auto found = measured_.constFind(key);
    if (found != measured_.constEnd()) {
        return *found;
    }
    const QStyle *style = option.widget ? option.widget->style() : nullptr;
    // Checked at the first lookup of a resize only, since all its cells share the same options.
    if (!kept_checked_) {
        kept_checked_ = true;
        if (option.font != kept_font_ || style != kept_style_) {
            kept_.clear();
            kept_font_ = option.font;
            kept_style_ = style;
        }
    }
    const auto kept = kept_.constFind(key);
    if (kept != kept_.constEnd()) {
        // Copied into this resize's table so that it survives the next handover; texts no longer
        // shown drop out there.
        measured_.insert(key, *kept);
        return *kept;
    }
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    measured_.insert(key, size);
    return size;
}
