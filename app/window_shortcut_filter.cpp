/*
 * Looks at key events of the whole application before their widgets do and acts on those inside
 * one window. A ShortcutOverride matching a window action is stopped, which lets the shortcut
 * fire; a Ctrl+Tab press is consumed here and switches the tab.
 */
#include "app/window_shortcut_filter.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTabWidget>
#include <QWidget>

WindowShortcutFilter::WindowShortcutFilter(QWidget *window, QTabWidget *tabs)
    : QObject(window), window_(window), tabs_(tabs)
{
    qApp->installEventFilter(this);
}

int WindowShortcutFilter::tab_step(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier))) {
        return 0;
    }
    // Qt usually reports Shift+Tab as Backtab, so both forms count as a step back.
    if (key.key() == Qt::Key_Backtab) {
        return -1;
    }
    if (key.key() == Qt::Key_Tab) {
        return (modifiers & Qt::ShiftModifier) ? -1 : 1;
    }
    return 0;
}

bool WindowShortcutFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The casts to QWidget below rely on this check.
    if (!watched->isWidgetType()) {
        return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QWidget *>(watched)->window() == window_) {
        const int step = tab_step(*static_cast<QKeyEvent *>(event));
        const int count = tabs_->count();
        if (step != 0 && count > 0) {
            // With 12 tabs, back from 0 gives 11 % 12 = 11 and forward from 11 gives 24 % 12 = 0;
            // without the added count the first would be -1.
            tabs_->setCurrentIndex((tabs_->currentIndex() + step + count) % count);
            return true;
        }
    }
    if (event->type() != QEvent::ShortcutOverride) {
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
        // A disabled or widget-only action could not fire from a child field, so the field keeps
        // the key.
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
