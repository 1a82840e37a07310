#include "app/window_shortcut_filter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QWidget>

WindowShortcutFilter::WindowShortcutFilter(QWidget *window) : QObject(window), window_(window)
{
    qApp->installEventFilter(this);
}

bool WindowShortcutFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType()) {
        return false;
    }
    // Dialogs and tool windows have windows of their own and keep their keys.
    if (static_cast<QWidget *>(watched)->window() != window_) {
        return false;
    }
    // Taken here and left unaccepted: no widget claims the key, so the
    // shortcut goes on to the window's action.
    return is_window_shortcut(*static_cast<QKeyEvent *>(event));
}

bool WindowShortcutFilter::is_window_shortcut(const QKeyEvent &key) const
{
    const QKeySequence pressed(static_cast<int>(key.modifiers() & ~Qt::KeypadModifier) | key.key());
    const QList<QAction *> actions = window_->actions();
    for (const QAction *action : actions) {
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut) {
            continue;
        }
        const QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence &shortcut : shortcuts) {
            if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
                return true;
            }
        }
    }
    return false;
}
