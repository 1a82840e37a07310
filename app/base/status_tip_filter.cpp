/*
 * Sits as an event filter on a window and swallows empty status tips, unless the bar still shows
 * the last real tip seen.
 */
#include "app/base/status_tip_filter.h"

#include <QEvent>
#include <QStatusBar>
#include <QStatusTipEvent>

StatusTipFilter::StatusTipFilter(QObject *window, QStatusBar *status_bar) : QObject(window), status_bar_(status_bar)
{
    window->installEventFilter(this);
}

bool StatusTipFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty()) {
            shown_tip_ = tip;
        } else if (shown_tip_.isEmpty() || status_bar_->currentMessage() != shown_tip_) {
            // No tip of ours is on show: the bar keeps its message.
            return true;
        } else {
            // Forgotten before the empty tip goes on to clear the bar, so a second empty tip in a
            // row is swallowed.
            shown_tip_.clear();
        }
    }
    return QObject::eventFilter(watched, event);
}
