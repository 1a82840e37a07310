#include "views/tab_base.h"

#include "app/user_prompt.h"
#include "store/store_error_text.h"

#include <QDebug>
#include <QTableWidget>

#include <exception>

TabBase::TabBase(DatabaseManager &db, QWidget *parent) : QWidget(parent), db_(db) {}

void TabBase::request_refresh()
{
    // Only a page hidden inside a window that is on screen waits: a tab of
    // its own (not shown, or not yet placed in the frame's visible window)
    // fills at once, as it always did.
    const QWidget *frame = window();
    const bool can_wait = !filled_ && !isVisible() && frame != this && frame->isVisible();
    if (can_wait) {
        refresh_pending_ = true;
        return;
    }
    refresh_pending_ = false;
    filled_ = true;
    refresh();
}

void TabBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (refresh_pending_) {
        refresh_pending_ = false;
        filled_ = true;
        refresh();
    }
}

bool TabBase::run_guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &error) {
        qCritical().noquote() << objectName() << QString::fromUtf8(error.what());
        const QString text = StoreErrorText::for_user(error);
        UserPrompt::warning(this, QStringLiteral("Ошибка"), text);
        return false;
    }
}

void TabBase::edit_on_double_click(QTableWidget *table, const std::function<void()> &edit)
{
    // The double click has selected its row by the time this runs.
    connect(table, &QTableWidget::cellDoubleClicked, this, [edit](int, int) { edit(); });
}
