#pragma once

#include "app/base_dialog.h"
#include "store/database_manager.h"
#include "views/printout.h"

#include <QDialog>
#include <QString>
#include <QWidget>

class QShowEvent;
class QTableWidget;

#include <functional>
#include <memory>

// The common base of the main window's tabs. A tab builds its page from the
// store, refreshes it on request, and tells the main window what it changed
// through signals; the main window decides which other tabs follow.
class TabBase : public QWidget
{
    Q_OBJECT

public:
    TabBase(DatabaseManager &db, QWidget *parent);

    // Re-reads everything the tab shows from the store.
    virtual void refresh() = 0;

    // What "Печать…" and "Экспорт в PDF…" print of the tab: what it lists,
    // the filters in words and the summary line. Nothing by default.
    virtual TablePrintout printout() const { return {}; }

    // A refresh the tab may put off: a tab that was never on screen in its
    // shown window is filled when it is first shown, with what the store
    // holds then; every other tab refreshes at once. The constructors and
    // the main window's routed refreshes ask for their refreshes this way.
    void request_refresh();
    // Whether a put-off refresh is still waiting for the tab to be shown.
    bool refresh_pending() const { return refresh_pending_; }

Q_SIGNALS:
    // A finished change, shown in the status bar for 3 seconds.
    void status_message(const QString &text);
    // The vehicle register changed (the vehicle filters, the assignments and
    // the overview follow).
    void vehicles_changed();
    // The driver register changed (the vehicle filters follow).
    void drivers_changed();
    // The assignments changed (the vehicle table follows).
    void assignments_changed();
    // A money or maintenance record changed (the overview figures follow).
    void figures_changed();

protected:
    void showEvent(QShowEvent *event) override;

    // Runs a store call made by a refresh or a delete. A failure is written
    // to the log and shown as a warning titled "Ошибка"; the caller keeps what
    // it showed before. Returns whether the work succeeded.
    bool run_guarded(const std::function<void()> &work);

    // Opens a record dialog (a new record, or the one with `id`) modal over
    // the main window. The dialog reads the store while it is built; a failed
    // read is reported like any other store error and the dialog stays shut.
    // A dialog that found its record removed meanwhile has said so; the tab
    // then refreshes, so the row goes too. Returns whether the user saved.
    template <typename Dialog> bool run_record_dialog(const OptionalId &id)
    {
        std::unique_ptr<Dialog> dialog;
        if (!run_guarded([&] { dialog = std::make_unique<Dialog>(db_, window(), id); })) {
            return false;
        }
        const int result = dialog->exec();
        if (result == BaseDialog::Vanished) {
            refresh();
        }
        return result == QDialog::Accepted;
    }

    // A double click on a row of `table` runs `edit`, as its edit button does.
    void edit_on_double_click(QTableWidget *table, const std::function<void()> &edit);

    DatabaseManager &db_;

private:
    bool refresh_pending_ = false;
    bool filled_ = false;
};
