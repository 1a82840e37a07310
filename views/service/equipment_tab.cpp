#include "views/service/equipment_tab.h"

#include "domain/equipment_priority.h"
#include "domain/equipment_status.h"
#include "domain/fixed_texts.h"
#include "views/field_builders.h"
#include "views/record_columns.h"
#include "views/record_table.h"
#include "views/service/equipment_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The filter's text, or nothing while it stands on its "all" item.
OptionalText chosen_text(const QComboBox *combo, const QString &all_text)
{
    // An empty box has index -1 and an empty text; without the index check that text would be
    // passed on as a criterion instead of meaning no filter.
    const QString text = combo->currentText();
    if (combo->currentIndex() < 0 || text == all_text) {
        return std::nullopt;
    }
    return text;
}

const RecordColumns &equipment_columns()
{
    // Built on the first call and then shared: the table takes its titles from this list and
    // refresh() its cells, so a column added or moved here changes both together. Such a move also
    // has to be reflected in id_column and name_column.
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("Наименование"), "item_name"),
        record_columns::text(QStringLiteral("ТС"), "license_plate"),
        record_columns::text(QStringLiteral("Статус"), "status"),
        {QStringLiteral("Приоритет"), QStringLiteral("priority"),
         [](const Record &record) {
             // The record holds the priority as a value, so this column needs its own cell builder
             // to show the display name.
             return record_table::text_item(
                 EquipmentPriority::get_display_name(record.value(QStringLiteral("priority"))));
         }},
        record_columns::money(QStringLiteral("Цена"), "price"),
        record_columns::text(QStringLiteral("Примечания"), "notes"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = equipment_columns();
    return record_columns::index_of(columns, field);
}

} // namespace

EquipmentTab::EquipmentTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("equipment_tab"));
    // The order matters: build_page() creates the filter boxes, fill_filters() puts choices in
    // them, and a refresh reads those choices to build its query.
    build_page();
    fill_filters();
    request_refresh();
}

void EquipmentTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_equipment_button", QStringLiteral("➕ Требуется приобрести"),
                      &EquipmentTab::add_equipment);
    add_action_button(buttons, "edit_equipment_button", QStringLiteral("✏️ Редактировать"),
                      &EquipmentTab::edit_equipment);
    add_action_button(buttons, "delete_equipment_button", QStringLiteral("🗑️ Удалить"),
                      &EquipmentTab::delete_equipment);
    add_action_button(buttons, "refresh_equipment_button", QStringLiteral("🔄 Обновить"), &EquipmentTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    equipment_table_ = field_builders::make_record_table(this, QStringLiteral("equipment_table"),
                                                         record_columns::titles(equipment_columns()));
    bind_row_actions(
        equipment_table_, [this] { edit_equipment(); }, [this] { delete_equipment(); });
    equipment_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(equipment_table_);
}

QWidget *EquipmentTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("equipment_filters_group"));
    auto *rows = new QVBoxLayout(group);

    auto *choices = new QHBoxLayout();
    // The "all" text goes first because clearing the filters returns to index 0, and chosen_text
    // compares with this same text to recognise an unfiltered status.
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
    add_action_button(actions, "apply_equipment_filters_button", QStringLiteral("Применить фильтры"),
                      &EquipmentTab::refresh, group);
    add_action_button(actions, "clear_equipment_filters_button", QStringLiteral("Очистить фильтры"),
                      &EquipmentTab::clear_equipment_filters, group);
    add_action_button(actions, "refresh_equipment_categories_button", QStringLiteral("Обновить категории"),
                      &EquipmentTab::refresh_equipment_categories, group);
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

    // If the read fails, the list stays empty and the vehicle filter is still set up with it, so
    // the tab can open without the vehicles.
    RecordList vehicles;
    run_guarded([&] { vehicles = db_.get_all_vehicles(); });
    set_vehicle_filter(equipment_vehicle_filter_, fixed_texts::all_vehicles_filter(), vehicles);
}

void EquipmentTab::refresh_equipment_categories()
{
    // Read into a local list first, so that a failure returns before the box is cleared and both
    // its items and the user's choice survive.
    QStringList categories;
    if (!run_guarded([&] { categories = db_.get_equipment_categories(); })) {
        return;
    }
    // Taken before clear(), which would lose it. If the chosen category comes back at index 3,
    // index 3 is selected; if it is gone, findText gives -1 and the box falls back to index 0.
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
    // Resetting the boxes only changes what the next query will ask for; this call brings the
    // table in line with them.
    refresh();
}

void EquipmentTab::refresh()
{
    const OptionalText status = chosen_text(equipment_status_filter_, fixed_texts::all_filter());
    const OptionalText category = chosen_text(equipment_category_filter_, fixed_texts::all_categories_filter());
    const OptionalId vehicle_id = filtered_vehicle_id();

    RecordList items;
    if (!run_guarded([&] { items = db_.get_equipment(status, vehicle_id, category); })) {
        return;
    }

    record_columns::fill(equipment_table_, equipment_columns(), items);
    equipment_table_->setColumnHidden(column_of("id"), true);
}

void EquipmentTab::after_change()
{
    // The change may have altered which categories the store reports, so the filter's list is read
    // again.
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
                .arg(record_table::cell_text(equipment_table_, row, column_of("item_name")));
        },
        [this](qint64 id, const QVariant &version) { db_.delete_equipment(id, version); },
        QStringLiteral("Оборудование удалено"));
}

TablePrintout EquipmentTab::printout() const
{
    // Works from the table as last filled, without a new query, and adds the three filter choices
    // in the order they have on the page.
    return TablePrintout::of_table(
        equipment_table_, {TablePrintout::choice_in_words(QStringLiteral("Статус:"), equipment_status_filter_),
                           TablePrintout::choice_in_words(QStringLiteral("Категория:"), equipment_category_filter_),
                           TablePrintout::choice_in_words(QStringLiteral("ТС:"), equipment_vehicle_filter_)});
}
