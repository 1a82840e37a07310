#pragma once

#include <QProxyStyle>

class QTabWidget;

// The application's style with less room beside each tab title, so that the
// main window's twelve tabs fit a laptop screen without being cut short.
class CompactTabStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // Gives the bar of `tabs` this style (the bar owns it): the titles narrow
    // to fit the width, the longest cut short with their full text as the
    // tab's tool tip, instead of some hiding behind scroll arrows.
    static void fit_to_width(QTabWidget *tabs);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
