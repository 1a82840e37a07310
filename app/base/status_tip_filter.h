#pragma once

#include <QObject>
#include <QString>

class QStatusBar;

// Keeps the status bar's message while the pointer passes over menu actions
// that carry no status tip: Qt would otherwise show their empty tip, which
// wipes "Готово к работе" for good. A real tip is still shown and, when the
// pointer leaves its action, taken away again.
class StatusTipFilter : public QObject
{
    Q_OBJECT

public:
    // Watches the status tips that reach `window`, whose bar is `status_bar`.
    StatusTipFilter(QObject *window, QStatusBar *status_bar);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStatusBar *status_bar_;
    // The tip last put on the bar, until it is taken away.
    QString shown_tip_;
};
