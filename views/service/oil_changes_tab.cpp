#include "views/service/oil_changes_tab.h"

#include "domain/fixed_texts.h"
#include "domain/formatters.h"
#include "views/field_builders.h"
#include "views/record_table.h"
#include "views/record_values.h"
#include "views/service/oil_change_dialog.h"

#include <QBrush>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using record_values::plain_text;

constexpr int row_limit = 100;
constexpr int id_column = 0;
constexpr qlonglong due_soon_km = 5000;

std::optional<qlonglong> whole_number(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

} // namespace

OilChangesTab::OilChangesTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("oil_changes_tab"));
    build_page();
    RecordList vehicles;
    run_guarded([&] { vehicles = db_.get_all_vehicles(); });
    record_values::fill_vehicle_filter(oil_changes_vehicle_filter_, fixed_texts::all_filter(), vehicles);
    request_refresh();
}

std::optional<OilChangesTab::RowColours>
OilChangesTab::due_colours(const QVariant &mileage, const QVariant &next_change_km, const QVariant &current_mileage)
{
    const auto changed_at = whole_number(mileage);
    const auto interval = whole_number(next_change_km);
    const auto current = whole_number(current_mileage);
    if (!changed_at || !interval || !current) {
        return std::nullopt;
    }
    const qlonglong due = *changed_at + *interval;
    if (*current >= due) {
        return RowColours{QColor(QStringLiteral("#FF0000")), QColor(QStringLiteral("#FFE5E5"))};
    }
    if (due - *current <= due_soon_km) {
        return RowColours{QColor(QStringLiteral("#FFA500")), QColor(QStringLiteral("#FFF3E0"))};
    }
    return std::nullopt;
}

void OilChangesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    const auto add_button = [this, buttons](const char *name, const QString &text, void (OilChangesTab::*action)()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(name), text);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
    };
    add_button("add_oil_change_button", QStringLiteral("➕ Добавить замену моторного масла"),
               &OilChangesTab::add_oil_change);
    add_button("edit_oil_change_button", QStringLiteral("✏️ Редактировать"),
               &OilChangesTab::edit_oil_change);
    add_button("delete_oil_change_button", QStringLiteral("🗑️ Удалить"), &OilChangesTab::delete_oil_change);
    add_button("refresh_oil_changes_button", QStringLiteral("🔄 Обновить"), &OilChangesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    const QStringList headers = {QStringLiteral("ID"),
                                 QStringLiteral("ТС"),
                                 QStringLiteral("Дата замены"),
                                 QStringLiteral("Пробег"),
                                 QStringLiteral("Следующая замена через"),
                                 QStringLiteral("Исполнитель"),
                                 QStringLiteral("Примечания")};
    oil_changes_table_ = field_builders::make_record_table(this, QStringLiteral("oil_changes_table"), headers);
    edit_on_double_click(oil_changes_table_, [this] { edit_oil_change(); });
    oil_changes_table_->setColumnHidden(id_column, true);
    layout->addWidget(oil_changes_table_);
}

QWidget *OilChangesTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("oil_changes_filters_group"));
    auto *row = new QHBoxLayout(group);

    oil_changes_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("oil_changes_vehicle_filter"));
    QPushButton *apply_button = field_builders::make_button(group, QStringLiteral("apply_oil_changes_filters_button"),
                                                            QStringLiteral("Применить"));
    connect(apply_button, &QPushButton::clicked, this, &OilChangesTab::refresh);
    QPushButton *clear_button = field_builders::make_button(group, QStringLiteral("clear_oil_changes_filters_button"),
                                                            QStringLiteral("Очистить"));
    connect(clear_button, &QPushButton::clicked, this, &OilChangesTab::clear_oil_changes_filters);

    row->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    row->addWidget(oil_changes_vehicle_filter_);
    row->addWidget(apply_button);
    row->addWidget(clear_button);
    row->addStretch();
    return group;
}

void OilChangesTab::clear_oil_changes_filters()
{
    oil_changes_vehicle_filter_->setCurrentIndex(0);
    refresh();
}

void OilChangesTab::refresh()
{
    const QVariant vehicle_data = oil_changes_vehicle_filter_->currentData();
    const OptionalId vehicle_id = vehicle_data.isNull() ? OptionalId() : OptionalId(vehicle_data.toLongLong());

    RecordList changes;
    RecordList vehicles;
    if (!run_guarded([&] {
            changes = db_.get_oil_changes(vehicle_id, row_limit);
            vehicles = db_.get_all_vehicles();
        })) {
        return;
    }
    // Only active vehicles are read, so a removed vehicle's rows stay uncoloured.
    QHash<qlonglong, QVariant> current_mileage;
    for (const Record &vehicle : vehicles) {
        current_mileage.insert(vehicle.value(QStringLiteral("id")).toLongLong(),
                               vehicle.value(QStringLiteral("current_mileage")));
    }

    oil_changes_table_->setRowCount(changes.size());
    for (int row = 0; row < changes.size(); ++row) {
        const Record &change = changes.at(row);
        const auto field = [&change](const char *column) {
            return change.value(QLatin1String(column));
        };
        record_table::set_row_items(oil_changes_table_, row,
                                    {
                                        QString::number(field("id").toLongLong()),
                                        plain_text(field("license_plate")),
                                        plain_text(field("date")),
                                        format_mileage(field("mileage")),
                                        format_mileage(field("next_change_km")),
                                        plain_text(field("executor")),
                                        plain_text(field("notes")),
                                    });
        const auto colours = due_colours(field("mileage"), field("next_change_km"),
                                         current_mileage.value(field("vehicle_id").toLongLong()));
        if (colours) {
            for (int column = 0; column < oil_changes_table_->columnCount(); ++column) {
                QTableWidgetItem *item = oil_changes_table_->item(row, column);
                item->setBackground(QBrush(colours->background));
                item->setForeground(QBrush(colours->text));
            }
        }
    }
    record_table::finish_fill(oil_changes_table_);
    oil_changes_table_->setColumnHidden(id_column, true);
}

// No follow-up after a change: the overview's oil rows follow at its own next refresh.
void OilChangesTab::add_oil_change()
{
    add_record<OilChangeDialog>(QStringLiteral("Замена масла добавлена"));
}

void OilChangesTab::edit_oil_change()
{
    edit_record<OilChangeDialog>(oil_changes_table_, QStringLiteral("Выберите замену масла для редактирования"),
                                 QStringLiteral("Замена масла обновлена"));
}

void OilChangesTab::delete_oil_change()
{
    delete_record(
        oil_changes_table_, QStringLiteral("Выберите замену масла для удаления"),
        [](int) { return QStringLiteral("Вы уверены, что хотите удалить запись о замене масла?"); },
        [this](qint64 id) { db_.delete_oil_change(id); }, QStringLiteral("Замена масла удалена"));
}

TablePrintout OilChangesTab::printout() const
{
    return TablePrintout::of_table(
        oil_changes_table_, {TablePrintout::choice_in_words(QStringLiteral("ТС:"), oil_changes_vehicle_filter_)});
}
