#include "app/compact_tab_style.h"

#include <QEvent>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// How far the titles' letters may narrow below the window's before the bar scrolls instead.
constexpr qreal narrowest_step = 3.0;
constexpr qreal smallest_point_size = 8.0;

} // namespace

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const int size = QProxyStyle::pixelMetric(metric, option, widget);
    // Half the usual space on either side of the title, never less than a few pixels.
    if (metric == PM_TabBarTabHSpace) {
        return std::max(size / 2, 8);
    }
    return size;
}

void CompactTabStyle::fit_to_width(QTabWidget *tabs)
{
    auto *style = new CompactTabStyle();
    style->setParent(tabs->tabBar());
    tabs->tabBar()->setStyle(style);
    tabs->setUsesScrollButtons(true);
    tabs->setElideMode(Qt::ElideNone);
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setTabToolTip(index, tabs->tabText(index));
    }
    tabs->installEventFilter(style);
    style->fit(tabs);
}

void CompactTabStyle::fit(QTabWidget *tabs)
{
    const QFont &window_font = tabs->font();
    // The window's show and its every resize ask again: each size tried
    // lays the titles out anew, so an unchanged bar is left as it is.
    if (fitting_ || (tabs->width() == fitted_width_ && tabs->count() == fitted_count_ && window_font == fitted_font_)) {
        return;
    }
    fitting_ = true;
    QTabBar *bar = tabs->tabBar();
    const qreal full = window_font.pointSizeF() > 0 ? window_font.pointSizeF() : 9.0;
    const qreal floor = std::max(smallest_point_size, full - narrowest_step);
    // The whole titles' width at each size, from the window's own down to the floor.
    QFont font = window_font;
    for (qreal size = full; size >= floor; size -= 0.5) {
        font.setPointSizeF(size);
        if (bar->font() != font) {
            bar->setFont(font);
        }
        // The bar's size hint spans every tab at its whole width.
        if (bar->sizeHint().width() <= tabs->width()) {
            break;
        }
    }
    fitted_width_ = tabs->width();
    fitted_count_ = tabs->count();
    fitted_font_ = window_font;
    fitting_ = false;
}

bool CompactTabStyle::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        if (auto *tabs = qobject_cast<QTabWidget *>(watched)) {
            fit(tabs);
        }
    }
    return QProxyStyle::eventFilter(watched, event);
}
