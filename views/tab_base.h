#pragma once

#include "app/base/base_dialog.h"
#include "store/database_manager.h"
#include "views/field_builders.h"
#include "views/printout.h"

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QComboBox;
class QShowEvent;
class QTableWidget;

#include <functional>
#include <memory>
#include <optional>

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
    // the filters in words and the summary line. Nothing by default. A tab
    // whose list is capped reads every record of its filters afresh, so this
    // may throw a store error.
    virtual TablePrintout printout() const { return {}; }
    // The printout read under the one guarded call: nothing when the read
    // failed (the warning has been shown).
    std::optional<TablePrintout> guarded_printout();

    // A refresh the tab may put off: a tab that was never on screen in its
    // shown window is filled when it is first shown, with what the store
    // holds then; every other tab refreshes at once. The constructors and
    // the main window's routed refreshes ask for their refreshes this way.
    void request_refresh();
    // A refresh for a change another workstation made: a tab not on screen
    // waits until it is shown; one on screen keeps where its lists are
    // scrolled to (and its tables the chosen record).
    void refresh_changed();
    // Whether a put-off refresh is still waiting for the tab to be shown.
    bool refresh_pending() const { return refresh_pending_; }

    // Re-fills the tab's vehicle filter, when it has one, from `vehicles` (the
    // active ones by plate): the filter stands on its first item afterwards
    // and the table keeps what it shows until its next refresh.
    void refill_vehicle_filter(const RecordList &vehicles);
    // The same after another workstation changed the register: the filter
    // keeps the chosen vehicle while it is listed (under its new plate when
    // renamed), else it stands on its first item.
    void follow_vehicle_register(const RecordList &vehicles);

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
    // A switch between the light and the dark theme refills a filled tab:
    // its cells' colours are chosen for the theme's backgrounds.
    void changeEvent(QEvent *event) override;

    // Runs a store call made by a refresh or a delete. A failure is written
    // to the log and shown as a warning titled "Ошибка"; the caller keeps what
    // it showed before. Returns whether the work succeeded.
    bool run_guarded(const std::function<void()> &work);

    // Opens a record dialog (a new record, or the one with `id`) modal over
    // the main window. The dialog reads the store while it is built; a failed
    // read is reported like any other store error and the dialog stays shut.
    // A dialog that found its record removed meanwhile has said so; the tab
    // then refreshes, so the row goes too. Returns whether the user saved.
    // `after` sees the dialog once it has closed, whatever its result.
    template <typename Dialog>
    bool run_record_dialog(const OptionalId &id, const std::function<void(Dialog &)> &after = {})
    {
        std::unique_ptr<Dialog> dialog;
        if (!run_guarded([&] { dialog = std::make_unique<Dialog>(db_, window(), id); })) {
            return false;
        }
        const int result = dialog->exec();
        if (result == BaseDialog::Vanished) {
            refresh();
        }
        if (after) {
            after(*dialog);
        }
        return result == QDialog::Accepted;
    }

    // Makes `combo` the tab's vehicle filter, its first item `all_text` with
    // no data, and fills it from `vehicles`.
    void set_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles);
    // The vehicle the filter stands on; none on its first item.
    OptionalId filtered_vehicle_id() const;

    // A button added to `row` (its object name `name`) whose click runs the
    // tab's own `action`; `parent` owns it (the tab unless given).
    template <typename Tab>
    QPushButton *add_action_button(QBoxLayout *row, const char *name, const QString &text, void (Tab::*action)(),
                                   QWidget *parent = nullptr)
    {
        QPushButton *button = field_builders::make_button(parent ? parent : this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, static_cast<Tab *>(this), action);
        row->addWidget(button);
        return button;
    }

    // The "Применить" and "Очистить" buttons of a filter row, named
    // "apply_<stem>_filters_button" and "clear_<stem>_filters_button": the
    // first re-reads the table under the filters (after filters_applied), the
    // second runs `clear`.
    template <typename Tab>
    void add_filter_buttons(QBoxLayout *row, QWidget *parent, const char *stem, void (Tab::*clear)())
    {
        const QString name = QLatin1String(stem);
        QPushButton *apply = field_builders::make_button(parent, QStringLiteral("apply_%1_filters_button").arg(name),
                                                         QStringLiteral("Применить"));
        connect(apply, &QPushButton::clicked, this, [this] {
            filters_applied();
            refresh();
        });
        QPushButton *reset = field_builders::make_button(parent, QStringLiteral("clear_%1_filters_button").arg(name),
                                                         QStringLiteral("Очистить"));
        connect(reset, &QPushButton::clicked, static_cast<Tab *>(this), clear);
        row->addWidget(apply);
        row->addWidget(reset);
    }

    // The row actions of a record table (ids in column 0): a double click,
    // Enter or F2 on a row runs `edit`, as the edit button does, and Delete
    // runs `remove`, as the delete button does. The chosen record stays
    // selected over refreshes.
    void bind_row_actions(QTableWidget *table, const std::function<void()> &edit, const std::function<void()> &remove);

    // "Применить" is about to re-read the list under the filters: a list
    // showing every record goes back to its cap. Nothing by default.
    virtual void filters_applied() {}

    DatabaseManager &db_;

private:
    QComboBox *vehicle_filter_ = nullptr;
    QString vehicle_filter_all_text_;
    bool refresh_pending_ = false;
    bool filled_ = false;
    bool dark_ = false;
};
