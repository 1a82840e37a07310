#include "app/compact_tab_style.h"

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
