#pragma once

#include <QFont>
#include <QProxyStyle>

class QTabWidget;

// The application's style with less room beside each tab title, so that the
// main window's twelve tabs fit a laptop screen whole.
class CompactTabStyle : public QProxyStyle
{
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    // Gives the bar of `tabs` this style (the bar owns it). The titles are
    // never cut short (an emoji alone names no tab): when the window is too
    // narrow for them, their letters narrow a little, down to a floor, and
    // a window narrower still scrolls the bar with its arrows. Each tab's
    // title is also its tool tip.
    static void fit_to_width(QTabWidget *tabs);

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

protected:
    // Watches the tab widget's width.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fit(QTabWidget *tabs);

    bool fitting_ = false;
    // What the last fit was for: the same width, font and tabs fit alike.
    int fitted_width_ = -1;
    int fitted_count_ = -1;
    QFont fitted_font_;
};
