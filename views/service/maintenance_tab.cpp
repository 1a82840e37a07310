#include "views/service/maintenance_tab.h"

#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "views/field_builders.h"
#include "views/record_table.h"
#include "views/record_values.h"
#include "views/service/maintenance_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

constexpr int row_limit = 100;
constexpr int id_column = 0;
constexpr int work_cost_column = 6;

} // namespace

MaintenanceTab::MaintenanceTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("maintenance_tab"));
    build_page();
    fill_filters();
    request_refresh();
}

void MaintenanceTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (MaintenanceTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add_button("add_maintenance_button", QStringLiteral("➕ Добавить ТО"), &MaintenanceTab::add_maintenance);
    add_button("edit_maintenance_button", QStringLiteral("✏️ Редактировать"),
               &MaintenanceTab::edit_maintenance);
    add_button("delete_maintenance_button", QStringLiteral("🗑️ Удалить"),
               &MaintenanceTab::delete_maintenance);
    add_button("refresh_maintenance_button", QStringLiteral("🔄 Обновить"), &MaintenanceTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"),
                                 QStringLiteral("Дата"),
                                 QStringLiteral("ТС"),
                                 QStringLiteral("Пробег"),
                                 QStringLiteral("Вид работ"),
                                 QStringLiteral("Исполнитель"),
                                 QStringLiteral("Стоимость работ"),
                                 QStringLiteral("Стоимость запчастей"),
                                 QStringLiteral("Примечания")};
    maintenance_table_ = field_builders::make_record_table(this, QStringLiteral("maintenance_table"), headers);
    edit_on_double_click(maintenance_table_, [this] { edit_maintenance(); });
    maintenance_table_->setColumnHidden(id_column, true);
    layout->addWidget(maintenance_table_);
}

QWidget *MaintenanceTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("maintenance_filters_group"));
    auto *row = new QHBoxLayout(group);

    maintenance_work_type_filter_ =
        field_builders::make_combo_box(group, QStringLiteral("maintenance_work_type_filter"));
    maintenance_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("maintenance_vehicle_filter"));
    QPushButton *apply_button = field_builders::make_button(group, QStringLiteral("apply_maintenance_filters_button"),
                                                            QStringLiteral("Применить"));
    connect(apply_button, &QPushButton::clicked, this, &MaintenanceTab::refresh);
    QPushButton *clear_button = field_builders::make_button(group, QStringLiteral("clear_maintenance_filters_button"),
                                                            QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &MaintenanceTab::clear_maintenance_filters);

    row->addWidget(new QLabel(QStringLiteral("Тип работ:"), group));
    row->addWidget(maintenance_work_type_filter_);
    row->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    row->addWidget(maintenance_vehicle_filter_);
    row->addWidget(apply_button);
    row->addWidget(clear_button);
    row->addStretch();
    return group;
}

void MaintenanceTab::fill_filters()
{
    // Filled once; a failed read leaves just "Все", which filters nothing.
    QStringList work_types{fixed_texts::all_filter()};
    RecordList vehicles;
    run_guarded([&] {
        work_types = db_.get_maintenance_work_types();
        vehicles = db_.get_all_vehicles();
    });
    maintenance_work_type_filter_->addItems(work_types);
    maintenance_work_type_filter_->setCurrentIndex(0);
    record_values::fill_vehicle_filter(maintenance_vehicle_filter_, fixed_texts::all_filter(), vehicles);
}

void MaintenanceTab::clear_maintenance_filters()
{
    maintenance_work_type_filter_->setCurrentIndex(0);
    maintenance_vehicle_filter_->setCurrentIndex(0);
    refresh();
}

void MaintenanceTab::refresh()
{
    const QVariant vehicle_data = maintenance_vehicle_filter_->currentData();
    const OptionalId vehicle_id = vehicle_data.isNull() ? OptionalId() : OptionalId(vehicle_data.toLongLong());
    const OptionalText work_type = maintenance_work_type_filter_->currentText();

    RecordList entries;
    if (!run_guarded([&] { entries = db_.get_maintenance(vehicle_id, work_type, row_limit); })) {
        return;
    }

    maintenance_table_->setRowCount(entries.size());
    for (int row = 0; row < entries.size(); ++row) {
        const Record &entry = entries.at(row);
        const auto field = [&entry](const char *column) {
            return entry.value(QLatin1String(column));
        };
        record_table::set_row_items(maintenance_table_, row,
                                    {
                                        QString::number(field("id").toLongLong()),
                                        plain_text(field("date")),
                                        plain_text(field("license_plate")),
                                        format_mileage(field("mileage")),
                                        plain_text(field("work_type")),
                                        plain_text(field("executor")),
                                    });
        maintenance_table_->setItem(row, work_cost_column, record_table::money_item(field("work_cost")));
        maintenance_table_->setItem(row, work_cost_column + 1, record_table::money_item(field("parts_cost")));
        maintenance_table_->setItem(row, work_cost_column + 2, record_table::text_item(plain_text(field("notes"))));
    }
    record_table::finish_fill(maintenance_table_);
    maintenance_table_->setColumnHidden(id_column, true);
}

void MaintenanceTab::after_change()
{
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
        [this](qint64 id) { db_.delete_maintenance(id); }, QStringLiteral("ТО удалено"));
}

TablePrintout MaintenanceTab::printout() const
{
    return TablePrintout::of_table(
        maintenance_table_,
        {TablePrintout::choice_in_words(QStringLiteral("Тип работ:"), maintenance_work_type_filter_),
         TablePrintout::choice_in_words(QStringLiteral("ТС:"), maintenance_vehicle_filter_)});
}
