#include "views/service/equipment_tab.h"

#include "domain/equipment_priority.h"
#include "domain/equipment_status.h"
#include "domain/fixed_texts.h"
#include "views/field_builders.h"
#include "views/record_table.h"
#include "views/record_values.h"
#include "views/service/equipment_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

constexpr int id_column = 0;
constexpr int name_column = 1;
constexpr int price_column = 5;

// The filter's text, or nothing while it stands on its "all" item.
OptionalText chosen_text(const QComboBox *combo, const QString &all_text)
{
    const QString text = combo->currentText();
    if (combo->currentIndex() < 0 || text == all_text) {
        return std::nullopt;
    }
    return text;
}

} // namespace

EquipmentTab::EquipmentTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("equipment_tab"));
    build_page();
    fill_filters();
    request_refresh();
}

void EquipmentTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (EquipmentTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add_button("add_equipment_button", QStringLiteral("➕ Требуется приобрести"), &EquipmentTab::add_equipment);
    add_button("edit_equipment_button", QStringLiteral("✏️ Редактировать"),
               &EquipmentTab::edit_equipment);
    add_button("delete_equipment_button", QStringLiteral("🗑️ Удалить"), &EquipmentTab::delete_equipment);
    add_button("refresh_equipment_button", QStringLiteral("🔄 Обновить"), &EquipmentTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"),        QStringLiteral("Наименование"), QStringLiteral("ТС"),
                                 QStringLiteral("Статус"),    QStringLiteral("Приоритет"),    QStringLiteral("Цена"),
                                 QStringLiteral("Примечания")};
    equipment_table_ = field_builders::make_record_table(this, QStringLiteral("equipment_table"), headers);
    edit_on_double_click(equipment_table_, [this] { edit_equipment(); });
    equipment_table_->setColumnHidden(id_column, true);
    layout->addWidget(equipment_table_);
}

QWidget *EquipmentTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("equipment_filters_group"));
    auto *rows = new QVBoxLayout(group);

    auto *choices = new QHBoxLayout();
    QStringList statuses{fixed_texts::all_filter()};
    statuses << EquipmentStatus::get_all();
    equipment_status_filter_ =
        field_builders::make_combo_box(group, QStringLiteral("equipment_status_filter"), statuses);
    equipment_category_filter_ = field_builders::make_combo_box(group, QStringLiteral("equipment_category_filter"));
    equipment_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("equipment_vehicle_filter"));
    choices->addWidget(new QLabel(QStringLiteral("Статус:"), group));
    choices->addWidget(equipment_status_filter_);
    choices->addWidget(new QLabel(QStringLiteral("Категория:"), group));
    choices->addWidget(equipment_category_filter_);
    choices->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    choices->addWidget(equipment_vehicle_filter_);
    choices->addStretch();
    rows->addLayout(choices);

    auto *actions = new QHBoxLayout();
    const auto add_button = [this, group, actions](const char *name, const QString &text,
                                                   void (EquipmentTab::*action)()) {
        QPushButton *button = field_builders::make_button(group, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        actions->addWidget(button);
    };
    add_button("apply_equipment_filters_button", QStringLiteral("Применить фильтры"), &EquipmentTab::refresh);
    add_button("clear_equipment_filters_button", QStringLiteral("Очистить фильтры"),
               &EquipmentTab::clear_equipment_filters);
    add_button("refresh_equipment_categories_button", QStringLiteral("Обновить категории"),
               &EquipmentTab::refresh_equipment_categories);
    actions->addStretch();
    rows->addLayout(actions);
    return group;
}

void EquipmentTab::fill_filters()
{
    equipment_status_filter_->setCurrentIndex(0);
    // Until the first successful read the category filter offers only "all".
    equipment_category_filter_->addItem(fixed_texts::all_categories_filter());
    refresh_equipment_categories();

    RecordList vehicles;
    run_guarded([&] { vehicles = db_.get_all_vehicles(); });
    record_values::fill_vehicle_filter(equipment_vehicle_filter_, fixed_texts::all_vehicles_filter(), vehicles);
}

void EquipmentTab::refresh_equipment_categories()
{
    QStringList categories;
    if (!run_guarded([&] { categories = db_.get_equipment_categories(); })) {
        return;
    }
    const QString chosen = equipment_category_filter_->currentText();
    equipment_category_filter_->clear();
    equipment_category_filter_->addItems(categories);
    const int index = equipment_category_filter_->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive);
    equipment_category_filter_->setCurrentIndex(index >= 0 ? index : 0);
}

void EquipmentTab::clear_equipment_filters()
{
    equipment_status_filter_->setCurrentIndex(0);
    equipment_category_filter_->setCurrentIndex(0);
    equipment_vehicle_filter_->setCurrentIndex(0);
    refresh();
}

void EquipmentTab::refresh()
{
    const OptionalText status = chosen_text(equipment_status_filter_, fixed_texts::all_filter());
    const OptionalText category = chosen_text(equipment_category_filter_, fixed_texts::all_categories_filter());
    const QVariant vehicle_data = equipment_vehicle_filter_->currentData();
    const OptionalId vehicle_id = vehicle_data.isNull() ? OptionalId() : OptionalId(vehicle_data.toLongLong());

    RecordList items;
    if (!run_guarded([&] { items = db_.get_equipment(status, vehicle_id, category); })) {
        return;
    }

    equipment_table_->setRowCount(items.size());
    for (int row = 0; row < items.size(); ++row) {
        const Record &item = items.at(row);
        const auto field = [&item](const char *column) {
            return item.value(QLatin1String(column));
        };
        record_table::set_row_items(equipment_table_, row,
                                    {
                                        QString::number(field("id").toLongLong()),
                                        plain_text(field("item_name")),
                                        plain_text(field("license_plate")),
                                        plain_text(field("status")),
                                        EquipmentPriority::get_display_name(field("priority")),
                                    });
        equipment_table_->setItem(row, price_column, record_table::money_item(field("price")));
        equipment_table_->setItem(row, price_column + 1, record_table::text_item(plain_text(field("notes"))));
    }
    record_table::finish_fill(equipment_table_);
    equipment_table_->setColumnHidden(id_column, true);
}

void EquipmentTab::after_change()
{
    refresh_equipment_categories();
}

void EquipmentTab::add_equipment()
{
    add_record<EquipmentDialog>(QStringLiteral("Оборудование добавлено"));
}

void EquipmentTab::edit_equipment()
{
    edit_record<EquipmentDialog>(equipment_table_, QStringLiteral("Выберите оборудование для редактирования"),
                                 QStringLiteral("Оборудование обновлено"));
}

void EquipmentTab::delete_equipment()
{
    delete_record(
        equipment_table_, QStringLiteral("Выберите оборудование для удаления"),
        [this](int row) {
            return QStringLiteral("Вы уверены, что хотите удалить '%1'?")
                .arg(record_table::cell_text(equipment_table_, row, name_column));
        },
        [this](qint64 id) { db_.delete_equipment(id); }, QStringLiteral("Оборудование удалено"));
}

TablePrintout EquipmentTab::printout() const
{
    return TablePrintout::of_table(
        equipment_table_, {TablePrintout::choice_in_words(QStringLiteral("Статус:"), equipment_status_filter_),
                           TablePrintout::choice_in_words(QStringLiteral("Категория:"), equipment_category_filter_),
                           TablePrintout::choice_in_words(QStringLiteral("ТС:"), equipment_vehicle_filter_)});
}
