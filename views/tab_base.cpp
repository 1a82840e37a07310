/*
 * Decides when a tab re-reads the store and carries the plumbing its tabs share: guarded store
 * calls, row actions and the vehicle filter. refresh_pending_ marks a refresh put off until
 * showEvent(), and filled_ records that one has been started through this class. A refresh asked
 * for by the program may wait while the tab is hidden, whereas a direct refresh() call bypasses
 * both flags.
 */
#include "views/tab_base.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "views/record_choice_keeper.h"
#include "views/record_values.h"
#include "views/text_contrast.h"

#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QKeySequence>
#include <QPair>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVector>

#include <algorithm>
#include <exception>

TabBase::TabBase(DatabaseManager &db, QWidget *parent)
    : QWidget(parent), db_(db), dark_(text_contrast::is_dark(palette()))
{}

void TabBase::request_refresh()
{
    // Only a page hidden inside a window that is on screen waits: a tab of
    // its own (not shown, or not yet placed in the frame's visible window)
    // fills at once, as it always did.
    const QWidget *frame = window();
    // Once filled, a hidden tab no longer waits here. filled_ is set even if the read then fails,
    // because refresh() reports the failure itself.
    const bool can_wait = !filled_ && !isVisible() && frame != this && frame->isVisible();
    if (can_wait) {
        refresh_pending_ = true;
        return;
    }
    refresh_pending_ = false;
    filled_ = true;
    refresh();
}

void TabBase::refresh_changed()
{
    // Unlike request_refresh(), this puts off the refresh of a hidden tab even if it was filled
    // before.
    if (!isVisible()) {
        refresh_pending_ = true;
        return;
    }
    QVector<QPair<QScrollBar *, int>> positions;
    for (QAbstractScrollArea *area : findChildren<QAbstractScrollArea *>()) {
        positions.append({area->verticalScrollBar(), area->verticalScrollBar()->value()});
    }
    refresh_pending_ = false;
    filled_ = true;
    refresh();
    for (const auto &[bar, value] : positions) {
        // The bar limits the value to its new range: a saved 80 in a list that now ends at 50
        // lands on 50.
        bar->setValue(value);
    }
}

void TabBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (refresh_pending_) {
        // Cleared before the refresh, so another show event arriving meanwhile does not start a
        // second one.
        refresh_pending_ = false;
        filled_ = true;
        refresh();
    }
}

void TabBase::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange) {
        return;
    }
    const bool dark = text_contrast::is_dark(palette());
    // A palette can change without crossing between light and dark; the cell colours still fit
    // then. A tab not yet filled needs no refresh either, as its first fill picks colours for the
    // new theme.
    if (dark != dark_) {
        dark_ = dark;
        // Queued: the tab hears of the new palette before its tables do.
        if (filled_) {
            QMetaObject::invokeMethod(
                this, [this] { request_refresh(); }, Qt::QueuedConnection);
        }
    }
}

bool TabBase::run_guarded(const std::function<void()> &work)
{
    // The leading :: reaches the free function; the plain name would find this member instead.
    return ::run_guarded(this, objectName(), work);
}

std::optional<TablePrintout> TabBase::guarded_printout()
{
    std::optional<TablePrintout> printed;
    if (!run_guarded([&] { printed = printout(); })) {
        return std::nullopt;
    }
    return printed;
}

void TabBase::bind_row_actions(QTableWidget *table, const std::function<void()> &edit,
                               const std::function<void()> &remove)
{
    // The double click has selected its row by the time this runs.
    connect(table, &QTableWidget::cellDoubleClicked, this, [edit](int, int) { edit(); });
    const auto bind_key = [this, table](const QKeySequence &key, const std::function<void()> &action) {
        // Bound to the table's own focus, so Delete or Enter pressed in another field of the tab
        // does not act on a record.
        auto *shortcut = new QShortcut(key, table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    bind_key(QKeySequence(Qt::Key_Return), edit);
    bind_key(QKeySequence(Qt::Key_Enter), edit);
    bind_key(QKeySequence(Qt::Key_F2), edit);
    bind_key(QKeySequence(Qt::Key_Delete), remove);
    RecordChoiceKeeper::install(table);
}

void TabBase::set_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles)
{
    // Remembered so that later refills need just the vehicles.
    vehicle_filter_ = combo;
    vehicle_filter_all_text_ = all_text;
    refill_vehicle_filter(vehicles);
}

void TabBase::refill_vehicle_filter(const RecordList &vehicles)
{
    if (vehicle_filter_) {
        record_values::fill_vehicle_filter(vehicle_filter_, vehicle_filter_all_text_, vehicles);
    }
}

void TabBase::follow_vehicle_register(const RecordList &vehicles)
{
    if (!vehicle_filter_) {
        return;
    }
    // Taken before the refill replaces the items. The vehicle is found again by id; if it has
    // gone, findData() gives -1 and max() turns that into 0, the first item.
    const QVariant chosen = vehicle_filter_->currentData();
    // The refill is no choice of the user's.
    const QSignalBlocker quiet(vehicle_filter_);
    record_values::fill_vehicle_filter(vehicle_filter_, vehicle_filter_all_text_, vehicles);
    if (!chosen.isNull()) {
        vehicle_filter_->setCurrentIndex(std::max(0, vehicle_filter_->findData(chosen)));
    }
}

OptionalId TabBase::filtered_vehicle_id() const
{
    // A tab without a filter and a filter on its first item both give none.
    const QVariant vehicle_data = vehicle_filter_ ? vehicle_filter_->currentData() : QVariant();
    return vehicle_data.isNull() ? OptionalId() : OptionalId(vehicle_data.toLongLong());
}
