#pragma once

#include <QObject>

class QKeyEvent;
class QTabWidget;
class QWidget;

// Gives the shortcuts of a window's own actions (those added to the window
// itself) precedence over the widget that has the focus inside it. Without
// it the line edit in a date, spin or combo box claims its editing keys for
// itself; on X11 Ctrl+E is "end of line" there, so the window's Ctrl+E would
// do nothing while such a field has the focus. Installed on the application,
// since the key first goes to the focus widget, not to the window.
// Ctrl+Tab and Ctrl+Shift+Tab switch the window's tabs from any field (a
// date, spin or table would keep them otherwise).
class WindowShortcutFilter : public QObject
{
    Q_OBJECT

public:
    // Watches the keys typed into `window` and its child widgets; owned by it.
    WindowShortcutFilter(QWidget *window, QTabWidget *tabs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool is_window_shortcut(const QKeyEvent &key) const;
    // +1 for Ctrl+Tab, -1 for Ctrl+Shift+Tab, 0 for any other key.
    static int tab_step(const QKeyEvent &key);

    QWidget *window_;
    QTabWidget *tabs_;
};
