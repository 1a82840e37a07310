/*
 * Lists engine-oil changes, newest first up to a cap, and colours each row by its vehicle's
 * present mileage. refresh() reads the rows, their total and the vehicles under one guard, then
 * fills the table and updates the cap note and its button. listing_ holds the current limit, so it
 * has to be reset before a refresh that should show the capped list again. The printout shares the
 * column list and the painter with the table but reads its own, uncapped rows.
 */
#include "views/service/oil_changes_tab.h"

#include "domain/fixed_texts.h"
#include "views/field_builders.h"
#include "views/oil_status_colours.h"
#include "views/record_columns.h"
#include "views/record_table.h"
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

constexpr int row_limit = 100;

const RecordColumns &oil_change_columns()
{
    // One list serves the table titles, the cells and the printout, so their order cannot drift
    // apart. The id stays first because bind_row_actions expects ids in column 0.
    static const RecordColumns columns = {
        record_columns::id(),
        record_columns::text(QStringLiteral("ТС"), "license_plate"),
        record_columns::text(QStringLiteral("Дата замены"), "date"),
        record_columns::mileage(QStringLiteral("Пробег"), "mileage"),
        record_columns::mileage(QStringLiteral("Следующая замена через"), "next_change_km"),
        record_columns::text(QStringLiteral("Исполнитель"), "executor"),
        record_columns::text(QStringLiteral("Примечания"), "notes"),
    };
    return columns;
}

// The cell of `field` in a row, found among the declared columns.
int column_of(const char *field)
{
    static const RecordColumns columns = oil_change_columns();
    return record_columns::index_of(columns, field);
}

// Keeps a missing or unreadable number apart from a real 0, which a bare toLongLong() would not:
// it returns 0 for both.
std::optional<qlonglong> whole_number(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    return ok ? std::optional<qlonglong>(number) : std::nullopt;
}

// Each row in the colours of its oil status against its vehicle's mileage.
// Only active vehicles are read, so a removed vehicle's rows stay uncoloured.
record_columns::RowPainter due_painter(const RecordList &vehicles)
{
    // A vehicle without a recorded mileage is stored here with a null value, and looking up an id
    // that is not in the hash also gives a null QVariant. Both cases therefore reach due_colours()
    // as an unknown mileage.
    QHash<qlonglong, QVariant> current_mileage;
    for (const Record &vehicle : vehicles) {
        current_mileage.insert(vehicle.value(QStringLiteral("id")).toLongLong(),
                               vehicle.value(QStringLiteral("current_mileage")));
    }
    // The hash is captured by value because the painter is used after this function has returned.
    return [current_mileage](const Record &change, QTableWidgetItem *item) {
        const auto colours = OilChangesTab::due_colours(
            change.value(QStringLiteral("mileage")), change.value(QStringLiteral("next_change_km")),
            current_mileage.value(change.value(QStringLiteral("vehicle_id")).toLongLong()));
        if (colours) {
            item->setBackground(QBrush(colours->background));
            item->setForeground(QBrush(colours->text));
        }
    };
}

} // namespace

OilChangesTab::OilChangesTab(DatabaseManager &db, QWidget *parent) : RecordTab(db, parent)
{
    setObjectName(QStringLiteral("oil_changes_tab"));
    // The page comes first, since it creates the filter and listing_ that the later steps use. If
    // the vehicles cannot be read, the list stays empty and the filter is still set up with its
    // first item. The refresh is requested last because it may run at once.
    build_page();
    RecordList vehicles;
    run_guarded([&] { vehicles = db_.get_all_vehicles(); });
    set_vehicle_filter(oil_changes_vehicle_filter_, fixed_texts::all_filter(), vehicles);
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
    // The due mileage is the reading at the change plus the interval: a change at 120000 km with
    // an interval of 10000 is due at 130000, and the vehicle's current mileage is judged against
    // that.
    const OilStatus status = oil_status_of(*current, *changed_at + *interval);
    if (status == OilStatus::normal) {
        return std::nullopt;
    }
    const OilStatusColours colours = oil_status_colours(status);
    return RowColours{colours.text, colours.background};
}

void OilChangesTab::build_page()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(build_filters());

    auto *buttons = new QHBoxLayout();
    add_action_button(buttons, "add_oil_change_button", QStringLiteral("➕ Добавить замену моторного масла"),
                      &OilChangesTab::add_oil_change);
    add_action_button(buttons, "edit_oil_change_button", QStringLiteral("✏️ Редактировать"),
                      &OilChangesTab::edit_oil_change);
    add_action_button(buttons, "delete_oil_change_button", QStringLiteral("🗑️ Удалить"),
                      &OilChangesTab::delete_oil_change);
    add_action_button(buttons, "refresh_oil_changes_button", QStringLiteral("🔄 Обновить"), &OilChangesTab::refresh);
    buttons->addStretch();
    layout->addLayout(buttons);

    oil_changes_table_ = field_builders::make_record_table(this, QStringLiteral("oil_changes_table"),
                                                           record_columns::titles(oil_change_columns()));
    bind_row_actions(
        oil_changes_table_, [this] { edit_oil_change(); }, [this] { delete_oil_change(); });
    // The column is hidden, not left out, because the row actions still need the record's id.
    oil_changes_table_->setColumnHidden(column_of("id"), true);
    layout->addWidget(oil_changes_table_);
    capped_line_ = field_builders::make_capped_line(this, QStringLiteral("oil_changes_capped_line"));
    // The callback lets the list re-read the table when its limit changes. It must exist before
    // the first refresh(), which asks it for the limit.
    listing_ = std::make_unique<CappedList>(this, QStringLiteral("oil_changes"), row_limit, [this] { refresh(); });
    auto *capped = new QHBoxLayout();
    capped->addWidget(capped_line_);
    capped->addWidget(listing_->button());
    capped->addStretch();
    layout->addLayout(capped);
}

QWidget *OilChangesTab::build_filters()
{
    auto *group = new QGroupBox(QStringLiteral("Фильтры"), this);
    group->setObjectName(QStringLiteral("oil_changes_filters_group"));
    auto *row = new QHBoxLayout(group);

    oil_changes_vehicle_filter_ = field_builders::make_combo_box(group, QStringLiteral("oil_changes_vehicle_filter"));
    row->addWidget(new QLabel(QStringLiteral("ТС:"), group));
    row->addWidget(oil_changes_vehicle_filter_);
    add_filter_buttons(row, group, "oil_changes", &OilChangesTab::clear_oil_changes_filters);
    row->addStretch();
    return group;
}

void OilChangesTab::filters_applied()
{
    listing_->reset();
}

void OilChangesTab::clear_oil_changes_filters()
{
    // The cap and the filter are both put back before refresh() reads them. Index 0 is the item
    // for all vehicles; it carries no data, so filtered_vehicle_id() then gives none.
    listing_->reset();
    oil_changes_vehicle_filter_->setCurrentIndex(0);
    refresh();
}

void OilChangesTab::refresh()
{
    const OptionalId vehicle_id = filtered_vehicle_id();

    // The reads go into locals, and the table is touched after all of them have succeeded, so a
    // failure halfway cannot leave new rows beside an old total.
    RecordList changes;
    qint64 matched = 0;
    RecordList vehicles;
    if (!run_guarded([&] {
            changes = db_.get_oil_changes(vehicle_id, listing_->limit());
            // Fewer rows than the limit means that everything was read, so the count query is
            // skipped: 37 rows under a limit of 100 give 37. A full 100 rows may be part of more,
            // so the store is asked and may answer 754.
            matched = changes.size() < listing_->limit() ? changes.size() : db_.count_oil_changes(vehicle_id);
            // Read again on each refresh so that the colours follow mileages changed since the
            // last one.
            vehicles = db_.get_all_vehicles();
        })) {
        return;
    }
    record_columns::fill(oil_changes_table_, oil_change_columns(), changes, due_painter(vehicles));
    record_table::show_capped_note(capped_line_, changes.size(), matched);
    listing_->update(changes.size(), matched);
    oil_changes_table_->setColumnHidden(column_of("id"), true);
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
    // The question is the same whatever number the callback receives. The row's version goes to
    // the store together with its id.
    delete_record(
        oil_changes_table_, QStringLiteral("Выберите замену масла для удаления"),
        [](int) { return QStringLiteral("Вы уверены, что хотите удалить запись о замене масла?"); },
        [this](qint64 id, const QVariant &version) { db_.delete_oil_change(id, version); },
        QStringLiteral("Замена масла удалена"));
}

TablePrintout OilChangesTab::printout() const
{
    // Not guarded here: a store error passes to the caller, and guarded_printout() is what turns
    // it into a warning. The filter is read as it stands now, so a choice not yet applied to the
    // table already counts in the printout.
    const RecordList changes = db_.get_oil_changes(filtered_vehicle_id(), CappedList::all_records);
    return record_columns::printout(
        oil_change_columns(), changes,
        {TablePrintout::choice_in_words(QStringLiteral("ТС:"), oil_changes_vehicle_filter_)},
        QStringLiteral("Записей: %1").arg(changes.size()), due_painter(db_.get_all_vehicles()));
}
