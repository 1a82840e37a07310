#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Gives the shortcuts of a window's own actions (those added to the window
// itself) precedence over the widget that has the focus inside it. Without
// it the line edit in a date, spin or combo box claims its editing keys for
// itself; on X11 Ctrl+E is "end of line" there, so the window's Ctrl+E would
// do nothing while such a field has the focus. Installed on the application,
// since the key first goes to the focus widget, not to the window.
class WindowShortcutFilter : public QObject
{
    Q_OBJECT

public:
    // Watches the keys typed into `window` and its child widgets; owned by it.
    explicit WindowShortcutFilter(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool is_window_shortcut(const QKeyEvent &key) const;

    QWidget *window_;
};
