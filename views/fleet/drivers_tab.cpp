/*
 * Shows the driver register as a table and routes its buttons and row actions to dialogs and store
 * calls. Refreshing loads the active drivers, appends the removed ones when the switch is on, and
 * passes the boundary between them to the removed-rows helper. Later actions ask that helper
 * whether the selected row is a removed driver, so the boundary and the table contents have to
 * come from the same refresh. Adding, editing, deleting and restoring end in finish_change, and
 * after_change announces the change to the outside.
 */
#include "views/fleet/drivers_tab.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/fleet/driver_dialog.h"
#include "views/money/salary_actions.h"
#include "views/record_columns.h"
#include "views/record_table.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The document dates are coloured against `today`.
RecordColumns driver_columns(const QDate &today)
{
    // The order here is the column order of the table. Callers find a cell through column_of and
    // the field name, so a column can move without changing them.
    return {
        record_columns::id(),
        record_columns::text(QStringLiteral("ФИО"), "full_name"),
        record_columns::phone(QStringLiteral("Телефон"), "phone"),
        record_columns::text(QStringLiteral("ВУ"), "driver_license"),
        record_columns::text(QStringLiteral("Категория"), "license_category"),
        record_columns::document(DocumentKind::driver_license, today),
        record_columns::document(DocumentKind::medical_certificate, today),
        record_columns::text(QStringLiteral("Дата приема"), "employment_date"),
        record_columns::text(QStringLiteral("Примечания"), "notes"),
    };
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    // Built once and used only to look up positions, which do not depend on the day; an invalid
    // QDate is therefore enough.
    static const RecordColumns columns = driver_columns(QDate());
    return record_columns::index_of(columns, field);
}

} // namespace

DriversTab::DriversTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("drivers_tab"));
    // The page is built before a refresh is requested, because refresh uses both the table and
    // removed_.
    build_page();
    request_refresh();
}

void DriversTab::build_page()
{
    auto *layout = new QVBoxLayout(this);

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_driver_button", QStringLiteral("➕ Добавить водителя"), &DriversTab::add_driver)
        ->setToolTip(QStringLiteral("Горячая клавиша: Ctrl+D"));
    add_action_button(buttons, "edit_driver_button", QStringLiteral("✏️ Редактировать"),
                      &DriversTab::edit_driver);
    add_action_button(buttons, "delete_driver_button", QStringLiteral("🗑️ Удалить"),
                      &DriversTab::delete_driver);
    add_action_button(buttons, "calculate_salary_button", QStringLiteral("💰 Расчет зарплаты"),
                      &DriversTab::calculate_driver_salary);
    add_action_button(buttons, "refresh_drivers_button", QStringLiteral("🔄 Обновить"), &DriversTab::refresh);
    // Adds its switch and restore button to the same row, so it has to come before the stretch
    // that pushes the buttons to the left.
    removed_ = std::make_unique<RemovedRows>(this, buttons, QStringLiteral("drivers"));
    // The removed drivers are read only while the switch is on, so turning it either way needs a
    // new load and not just hidden rows.
    connect(removed_->show_switch(), &QAbstractButton::toggled, this, &DriversTab::refresh);
    connect(removed_->restore_button(), &QAbstractButton::clicked, this, &DriversTab::restore_driver);
    buttons->addStretch();
    layout->addLayout(buttons);

    drivers_table_ = field_builders::make_record_table(this, QStringLiteral("drivers_table"),
                                                       record_columns::titles(driver_columns(Clock::today())));
    bind_row_actions(
        drivers_table_, [this] { edit_driver(); }, [this] { delete_driver(); });
    layout->addWidget(drivers_table_);
}

void DriversTab::refresh()
{
    RecordList drivers;
    int active = 0;
    // When loading fails the method leaves before touching the table, so the old rows and the old
    // boundary stay together.
    if (!run_guarded([&] {
            drivers = db_.get_all_drivers();
            // Counted before the removed drivers are appended, which makes it the index of the
            // first removed row. With 12 active and 3 removed drivers it is 12, and rows 12 to 14
            // are the removed ones; with the switch off it equals the row count and no row is
            // marked.
            active = static_cast<int>(drivers.size());
            if (removed_->shown()) {
                drivers += db_.get_removed_drivers();
            }
        })) {
        return;
    }

    // The day is read anew on each refresh, so the document colours follow the calendar in a
    // window left open.
    record_columns::fill(drivers_table_, driver_columns(Clock::today()), drivers);
    // Must follow the fill, as it restyles the items already in the table. It also relies on the
    // rows standing in the order of `drivers`.
    removed_->mark(drivers_table_, active);
    drivers_table_->setColumnHidden(column_of("id"), true);
}

void DriversTab::after_change()
{
    Q_EMIT drivers_changed();
}

void DriversTab::add_driver()
{
    // Filled by the callback from the dialog; it stays empty when a new driver was really added.
    OptionalId restored;
    if (!run_record_dialog<DriverDialog>(std::nullopt,
                                         [&restored](DriverDialog &dialog) { restored = dialog.restored_id(); })) {
        return;
    }
    if (!restored) {
        finish_change(QStringLiteral("Водитель добавлен"));
        return;
    }
    // The change is finished first, so that the refreshed table can hold the restored driver when
    // its row is selected.
    finish_change(QStringLiteral("Водитель восстановлен"));
    record_table::select_row_with_id(drivers_table_, *restored);
    // Opens the restored driver with its stored data, because what was typed for the new one was
    // not saved. Cancelling here leaves the driver restored.
    if (run_record_dialog<DriverDialog>(restored)) {
        finish_change(QStringLiteral("Водитель обновлен"));
    }
}

bool DriversTab::refuse_removed_row()
{
    const int row = record_table::selected_row(drivers_table_);
    // No selection is not refused here: edit_record and delete_record carry their own text for
    // that case.
    if (row < 0 || !removed_->is_removed(row)) {
        return false;
    }
    UserPrompt::warning(this, QStringLiteral("Ошибка"),
                        QStringLiteral("Водитель удалён: сначала верните его кнопкой «Восстановить»"));
    return true;
}

void DriversTab::restore_driver()
{
    const OptionalId id = picked_id(drivers_table_, QStringLiteral("Выберите удалённого водителя для восстановления"));
    if (!id) {
        return;
    }
    // An id was picked, so a row is selected. The check is needed because the restore button stays
    // usable while an active driver is selected.
    if (!removed_->is_removed(record_table::selected_row(drivers_table_))) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Этот водитель не удалён"));
        return;
    }
    if (run_guarded([&] { db_.restore_driver(*id); })) {
        finish_change(QStringLiteral("Водитель восстановлен"));
    }
}

void DriversTab::edit_driver()
{
    if (refuse_removed_row()) {
        return;
    }
    edit_record<DriverDialog>(drivers_table_, QStringLiteral("Выберите водителя для редактирования"),
                              QStringLiteral("Водитель обновлен"));
}

void DriversTab::delete_driver()
{
    if (refuse_removed_row()) {
        return;
    }
    // The question names the driver from the row's own cell, and the version goes to the store
    // together with the id.
    delete_record(
        drivers_table_, QStringLiteral("Выберите водителя для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить водителя %1?")
                .arg(record_table::cell_text(drivers_table_, row, column_of("full_name")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_driver(id, version); },
        QStringLiteral("Водитель удален"));
}

void DriversTab::calculate_driver_salary()
{
    // There is no refuse_removed_row here, unlike in edit and delete: the salary of a removed
    // driver can still be calculated.
    const OptionalId driver_id = picked_id(drivers_table_, QStringLiteral("Выберите водителя для расчета зарплаты"));
    if (!driver_id) {
        return;
    }
    const QString name =
        record_table::cell_text(drivers_table_, record_table::selected_row(drivers_table_), column_of("full_name"));
    salary_actions::calculate_for_driver(db_, window(), *driver_id, name);
}

TablePrintout DriversTab::printout() const
{
    return TablePrintout::of_table(drivers_table_);
}
