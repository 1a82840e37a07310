#include "app/compact_tab_style.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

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
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideRight);
    for (int index = 0; index < tabs->count(); ++index) {
        tabs->setTabToolTip(index, tabs->tabText(index));
    }
}
