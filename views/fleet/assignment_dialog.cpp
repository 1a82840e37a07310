/*
 * A modal form for one driver-to-vehicle assignment, used both to add and to edit. The constructor
 * builds the widgets, fills the two lists and then, if an id was given, loads the stored row over
 * the defaults. That order matters: select_id can pick only from items already listed. OK leads to
 * save, which gives the validation message and the store call to save_record; whether an id is
 * present decides between update and add.
 */
#include "views/fleet/assignment_dialog.h"

#include "domain/clock.h"
#include "views/field_builders.h"
#include "views/record_values.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using field_builders::make_combo_box;
using field_builders::make_date_edit;
using field_builders::make_plain_text_edit;
using record_values::load_date;
using record_values::plain_text;
using record_values::select_id;

} // namespace

AssignmentDialog::AssignmentDialog(DatabaseManager &db, QWidget *parent, const OptionalId &assignment_id)
    : BaseDialog(parent), db_(db), assignment_id_(assignment_id)
{
    setObjectName(QStringLiteral("assignment_dialog"));
    setWindowTitle(assignment_id_ ? QStringLiteral("Редактировать назначение") : QStringLiteral("Добавить назначение"));
    setModal(true);
    setFixedSize(500, 350);

    build_form();
    load_choices();
    if (assignment_id_) {
        load_assignment();
    }
}

void AssignmentDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    driver_ = make_combo_box(this, QStringLiteral("driver_id"));
    form->addRow(QStringLiteral("Водитель *:"), driver_);

    vehicle_ = make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС *:"), vehicle_);

    assignment_date_ = make_date_edit(this, QStringLiteral("assignment_date"));
    // New assignments start today; load_assignment replaces this when editing.
    assignment_date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата назначения *:"), assignment_date_);

    auto *end_row = new QHBoxLayout();
    has_unassignment_date_ = new QCheckBox(QStringLiteral("Указать дату снятия"), this);
    has_unassignment_date_->setObjectName(QStringLiteral("has_unassignment_date"));
    end_row->addWidget(has_unassignment_date_);
    unassignment_date_ = make_date_edit(this, QStringLiteral("unassignment_date"));
    unassignment_date_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    unassignment_date_->setSpecialValueText(QStringLiteral("Не указана"));
    unassignment_date_->setDate(Clock::today());
    // Matches the unchecked box by hand, because toggled fires only when the state changes.
    unassignment_date_->setEnabled(false);
    end_row->addWidget(unassignment_date_);
    form->addRow(QStringLiteral("Дата снятия:"), end_row);
    // Connected before load_assignment runs, so ticking the box there enables the date field just
    // as a click does.
    connect(has_unassignment_date_, &QCheckBox::toggled, this, &AssignmentDialog::set_end_date_given);

    notes_ = make_plain_text_edit(this, QStringLiteral("notes"), 80);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &AssignmentDialog::save);
    layout->addWidget(buttons);

    layout->addWidget(field_builders::make_required_hint(this));
}

void AssignmentDialog::load_choices()
{
    // The prompt carries a null id, and validation_message recognises an unmade choice by that
    // null, not by the item's position or text.
    driver_->addItem(QStringLiteral("Выберите водителя"), QVariant());
    for (const Record &driver : db_.get_all_drivers()) {
        driver_->addItem(plain_text(driver.value(QStringLiteral("full_name"))),
                         QVariant(driver.value(QStringLiteral("id")).toLongLong()));
    }

    vehicle_->addItem(QStringLiteral("Выберите ТС"), QVariant());
    for (const Record &vehicle : db_.get_all_vehicles()) {
        // Plate "P1", brand "B" and model "M" are listed as "P1 - B M".
        const QString text = plain_text(vehicle.value(QStringLiteral("license_plate"))) + QStringLiteral(" - ") +
                             plain_text(vehicle.value(QStringLiteral("brand"))) + QStringLiteral(" ") +
                             plain_text(vehicle.value(QStringLiteral("model")));
        vehicle_->addItem(text, QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
}

void AssignmentDialog::load_assignment()
{
    // An assignment that is gone leaves the new-assignment values in place.
    const OptionalRecord found = db_.get_assignment_by_id(*assignment_id_);
    if (!found) {
        return;
    }
    // Called on each successful load, reload_record included, so that the version save sends
    // through with_loaded_version belongs to the row shown in the fields.
    keep_loaded(*found);
    const Record &assignment = *found;
    const auto field = [&assignment](const char *column) {
        return assignment.value(QLatin1String(column));
    };

    // A removed driver or vehicle is not offered; the first item stays.
    select_id(driver_, field("driver_id"));
    select_id(vehicle_, field("vehicle_id"));
    load_date(assignment_date_, field("assignment_date"));
    if (!plain_text(field("unassignment_date")).isEmpty()) {
        // Ticking the box fires toggled, and set_end_date_given enables the field before the
        // stored date goes in.
        has_unassignment_date_->setChecked(true);
        load_date(unassignment_date_, field("unassignment_date"));
    }
    notes_->setPlainText(plain_text(field("notes")));
}

void AssignmentDialog::set_end_date_given(bool given)
{
    unassignment_date_->setEnabled(given);
    // Drops a date the user has withdrawn, so ticking the box again starts from today. While the
    // box is unticked, values() ignores this field anyway.
    if (!given) {
        unassignment_date_->setDate(Clock::today());
    }
}

QString AssignmentDialog::validation_message() const
{
    // Null for the prompt item and also for a list with no current item, so both count as not
    // chosen.
    if (driver_->currentData().isNull()) {
        return QStringLiteral("Выберите водителя");
    }
    if (vehicle_->currentData().isNull()) {
        return QStringLiteral("Выберите ТС");
    }
    // An assignment that ends before it starts covers no day and earns nothing.
    if (has_unassignment_date_->isChecked() && unassignment_date_->date() < assignment_date_->date()) {
        return QStringLiteral("Дата снятия не может быть раньше даты назначения");
    }
    return {};
}

// Meant for input that has passed validation_message: with the prompt still selected, the null id
// would turn into 0 here.
Record AssignmentDialog::values() const
{
    Record record;
    record.insert(QStringLiteral("driver_id"), driver_->currentData().toLongLong());
    record.insert(QStringLiteral("vehicle_id"), vehicle_->currentData().toLongLong());
    // ISO text such as "2024-03-05", whatever format the field displays.
    record.insert(QStringLiteral("assignment_date"), assignment_date_->date().toString(Qt::ISODate));
    // Notes of blanks alone become an empty text, not null.
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    // The key is always present, with null for an open end, so the store receives the column
    // either way. Both branches are QVariant because the conditional needs one common type.
    record.insert(QStringLiteral("unassignment_date"), has_unassignment_date_->isChecked()
                                                           ? QVariant(unassignment_date_->date().toString(Qt::ISODate))
                                                           : QVariant());
    return record;
}

void AssignmentDialog::save()
{
    // The validation message is worked out before save_record is called, whereas the fields are
    // read into a record only when save_record runs the lambda.
    save_record(validation_message(), QStringLiteral("Не удалось сохранить назначение: "), [this] {
        const Record record = values();
        if (assignment_id_) {
            // The store's own result goes back to save_record. The add path below has no such
            // result and returns true unless add_assignment throws.
            return db_.update_assignment(*assignment_id_, with_loaded_version(record));
        }
        db_.add_assignment(record);
        return true;
    });
}

void AssignmentDialog::reload_record()
{
    // Reads only the assignment again and overwrites what was typed. The driver and vehicle lists
    // stay as the constructor filled them.
    load_assignment();
}
