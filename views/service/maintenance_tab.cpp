#include "views/service/maintenance_tab.h"

#include "domain/fixed_texts.h"
#include "views/field_builders.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/service/maintenance_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int row_limit = 100;

const RecordColumns &maintenance_columns()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The unwrapped strings are the Record keys the cells are read from, so they have to
    // match what the store delivers.
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Дата"), "date"),
        record_columns::text(QStringLiteral("ТС"), "license_plate"),
        record_columns::mileage(QStringLiteral("Пробег"), "mileage"),
        record_columns::text(QStringLiteral("Вид работ"), "work_type"),
        record_columns::text(QStringLiteral("Исполнитель"), "executor"),
        record_columns::money(QStringLiteral("Стоимость работ"), "work_cost"),
        record_columns::money(QStringLiteral("Стоимость запчастей"), "parts_cost"),
        record_columns::text(QStringLiteral("Примечания"), "notes"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = maintenance_columns();
    return record_columns::index_of(columns, field);
}

} // namespace

MaintenanceTab::MaintenanceTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("maintenance_tab"));
    // build_page() creates the combo boxes that fill_filters() writes to, and refresh() uses both
    // them and the table, so the request comes last.
    build_page();
    fill_filters();
    request_refresh();
}

void MaintenanceTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_maintenance_button", QStringLiteral("➕ Добавить ТО"),
                      &MaintenanceTab::add_maintenance);
    add_action_button(buttons, "edit_maintenance_button", QStringLiteral("✏️ Редактировать"),
                      &MaintenanceTab::edit_maintenance);
    add_action_button(buttons, "delete_maintenance_button", QStringLiteral("🗑️ Удалить"),
                      &MaintenanceTab::delete_maintenance);
    add_action_button(buttons, "refresh_maintenance_button", QStringLiteral("🔄 Обновить"), &MaintenanceTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    maintenance_table_ = field_builders::make_record_table(this, QStringLiteral("maintenance_table"),
                                                           record_columns::titles(maintenance_columns()));
    bind_row_actions(
        maintenance_table_, [this] { edit_maintenance(); }, [this] { delete_maintenance(); });
    maintenance_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(maintenance_table_);
    capped_line_ = field_builders::make_capped_line(this, QStringLiteral("maintenance_capped_line"));
    listing_ = std::make_unique<CappedList>(this, QStringLiteral("maintenance"), row_limit, [this] { refresh(); });
    auto *capped = new QHBoxLayout();
    capped->addWidget(capped_line_);
    capped->addWidget(listing_->button());
    capped->addStretch();
    layout->addLayout(capped);
}

QWidget *MaintenanceTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("maintenance_filters_group"));
    auto *row = new QHBoxLayout(group);

    maintenance_work_type_filter_ =
        field_builders::make_combo_box(group, QStringLiteral("maintenance_work_type_filter"));
    maintenance_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("maintenance_vehicle_filter"));
    row->addWidget(new QLabel(QStringLiteral("Тип работ:"), group));
    row->addWidget(maintenance_work_type_filter_);
    row->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    row->addWidget(maintenance_vehicle_filter_);
    add_filter_buttons(row, group, "maintenance", &MaintenanceTab::clear_maintenance_filters);
    row->addStretch();
    return group;
}

void MaintenanceTab::fill_filters()
{
    // Filled once; a failed read leaves just "Все", which filters nothing.
    QStringList work_types{fixed_texts::all_filter()};
    RecordList vehicles;
    // Both reads share one guard, and the work types come first: if only the vehicle read fails,
    // the work types already read are still offered.
    run_guarded([&] {
        work_types = db_.get_maintenance_work_types();
        vehicles = db_.get_all_vehicles();
    });
    maintenance_work_type_filter_->addItems(work_types);
    maintenance_work_type_filter_->setCurrentIndex(0);
    set_vehicle_filter(maintenance_vehicle_filter_, fixed_texts::all_filter(), vehicles);
}

void MaintenanceTab::filters_applied()
{
    listing_->reset();
}

void MaintenanceTab::clear_maintenance_filters()
{
    listing_->reset();
    maintenance_work_type_filter_->setCurrentIndex(0);
    maintenance_vehicle_filter_->setCurrentIndex(0);
    refresh();
}

void MaintenanceTab::refresh()
{
    const OptionalId vehicle_id = filtered_vehicle_id();
    const OptionalText work_type = maintenance_work_type_filter_->currentText();

    RecordList entries;
    qint64 matched = 0;
    if (!run_guarded([&] {
            entries = db_.get_maintenance(vehicle_id, work_type, listing_->limit());
            matched =
                entries.size() < listing_->limit() ? entries.size() : db_.count_maintenance(vehicle_id, work_type);
        })) {
        return;
    }

    record_columns::fill(maintenance_table_, maintenance_columns(), entries);
    record_table::show_capped_note(capped_line_, entries.size(), matched);
    listing_->update(entries.size(), matched);
    maintenance_table_->setColumnHidden(column_of("id"), true);
}

void MaintenanceTab::after_change()
{
    // Only the signal is sent here; this override does not read the table again itself.
    Q_EMIT figures_changed();
}

void MaintenanceTab::add_maintenance()
{
    add_record<MaintenanceDialog>(QStringLiteral("ТО добавлено"));
}

void MaintenanceTab::edit_maintenance()
{
    edit_record<MaintenanceDialog>(maintenance_table_, QStringLiteral("Выберите ТО для редактирования"),
                                   QStringLiteral("ТО обновлено"));
}

void MaintenanceTab::delete_maintenance()
{
    delete_record(
        maintenance_table_, QStringLiteral("Выберите ТО для удаления"),
        [](int) { return QStringLiteral("Вы уверены, что хотите удалить запись о техобслуживании?"); },
        [this](qint64 id, const QVariant &version) { db_.delete_maintenance(id, version); },
        QStringLiteral("ТО удалено"));
}

TablePrintout MaintenanceTab::printout() const
{
    const RecordList entries = db_.get_maintenance(filtered_vehicle_id(), maintenance_work_type_filter_->currentText(),
                                                   CappedList::all_records);
    return record_columns::printout(
        maintenance_columns(), entries,
        {TablePrintout::choice_in_words(QStringLiteral("Тип работ:"), maintenance_work_type_filter_),
         TablePrintout::choice_in_words(QStringLiteral("ТС:"), maintenance_vehicle_filter_)},
        QStringLiteral("Записей: %1").arg(entries.size()));
}
