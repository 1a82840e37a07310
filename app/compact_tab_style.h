#pragma once

#include <QProxyStyle>

// The application's style with less room beside each tab title, so that the
// main window's twelve tabs fit a laptop screen without being cut short.
class CompactTabStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};
