/*
 * Fills, checks and stores the form for one engine-oil change, new or existing. The constructor
 * builds the widgets, loads the vehicle choices, sets the default interval and then, given an id,
 * lays the stored record over those values. OK leads to save(), which refuses a missing vehicle
 * and otherwise passes the result of values() to an update or an insert, depending on
 * oil_change_id_. The same id decides the window title, and it stays fixed for the dialog's life.
 */
#include "views/service/oil_change_dialog.h"

#include "domain/clock.h"
#include "store/settings_keys.h"
#include "views/field_builders.h"
#include "views/record_values.h"
#include "views/service/service_form.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using record_values::plain_text;

constexpr int min_mileage = 1;
constexpr int max_mileage = 9999999;
// These bounds limit both the interval field and default_interval(), so a default taken from the
// settings fits the field unchanged.
constexpr int min_interval = 1000;
constexpr int max_interval = 200000;
constexpr int fallback_interval = 38000;

} // namespace

// TabBase::run_record_dialog builds its dialogs with these three arguments in this order. The
// steps depend on each other: build_form() creates the widgets the later ones write to, and the
// vehicles must be listed before load_oil_change() can select one.
OilChangeDialog::OilChangeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &oil_change_id)
    : BaseDialog(parent), db_(db), oil_change_id_(oil_change_id)
{
    setObjectName(QStringLiteral("oil_change_dialog"));
    setWindowTitle(oil_change_id_ ? QStringLiteral("Редактировать замену масла")
                                  : QStringLiteral("Добавить замену масла"));
    setModal(true);
    setFixedSize(500, 350);

    build_form();
    record_values::fill_vehicle_choices(vehicle_, service_form::choose_vehicle_text(), db_.get_all_vehicles());
    // Set before the record is loaded, so that an edited record's own interval replaces the
    // default.
    next_change_km_->setValue(
        default_interval(db_.get_setting(settings_keys::oil_change_interval(), QString::number(fallback_interval))));
    if (oil_change_id_) {
        load_oil_change();
    }
}

// With the bounds above, "15000" gives 15000, "500" gives 1000 and "300000" gives 200000, while
// "abc", "15000.5" and an empty text fail to parse and give 38000.
int OilChangeDialog::default_interval(const OptionalText &setting)
{
    if (!setting) {
        return fallback_interval;
    }
    bool ok = false;
    const qlonglong number = setting->trimmed().toLongLong(&ok);
    if (!ok) {
        return fallback_interval;
    }
    // Clamped while still 64 bits wide: a stored number beyond the range of int becomes 200000
    // instead of being cut to an unrelated value by the cast.
    return static_cast<int>(std::clamp<qlonglong>(number, min_interval, max_interval));
}

void OilChangeDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    vehicle_ = field_builders::make_combo_box(this, QStringLiteral("vehicle_id"));
    form->addRow(QStringLiteral("ТС *:"), vehicle_);

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата замены:"), date_);

    // Not taken from the vehicle: every new record starts at the minimum.
    mileage_ =
        field_builders::make_spin_box(this, QStringLiteral("mileage"), min_mileage, max_mileage, QStringLiteral(" км"));
    mileage_->setValue(min_mileage);
    form->addRow(QStringLiteral("Пробег при замене *:"), mileage_);

    next_change_km_ = field_builders::make_spin_box(this, QStringLiteral("next_change_km"), min_interval, max_interval,
                                                    QStringLiteral(" км"));
    next_change_km_->setValue(fallback_interval);
    form->addRow(QStringLiteral("Следующая замена через:"), next_change_km_);

    executor_ =
        field_builders::make_line_edit(this, QStringLiteral("executor"), QStringLiteral("Например: Сервис-центр"));
    form->addRow(QStringLiteral("Исполнитель:"), executor_);

    notes_ = field_builders::make_plain_text_edit(this, QStringLiteral("notes"), 80);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK runs save() and not accept(), so pressing it does not by itself close the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &OilChangeDialog::save);
    layout->addWidget(buttons);
    layout->addWidget(field_builders::make_required_hint(this));
}

void OilChangeDialog::load_oil_change()
{
    // A record that is gone leaves the new-record values; saving then says it was removed.
    const OptionalRecord found = db_.get_oil_change_by_id(*oil_change_id_);
    if (!found) {
        return;
    }
    keep_loaded(*found);
    const Record &change = *found;
    const auto field = [&change](const char *column) {
        return change.value(QLatin1String(column));
    };

    // A removed vehicle is not offered; "Выберите ТС *" stays.
    record_values::select_id(vehicle_, field("vehicle_id"));
    record_values::load_date(date_, field("date"));
    record_values::load_number(mileage_, field("mileage"));
    record_values::load_number(next_change_km_, field("next_change_km"));
    executor_->setText(plain_text(field("executor")));
    notes_->setPlainText(plain_text(field("notes")));
}

// Reads the widgets without checking them. With no vehicle chosen, the null data would turn into
// id 0, which is why save() tests the choice first. next_change_km is a distance from this change,
// not an odometer reading.
Record OilChangeDialog::values() const
{
    Record record;
    record.insert(QStringLiteral("vehicle_id"), vehicle_->currentData().toLongLong());
    record.insert(QStringLiteral("date"), date_->date().toString(Qt::ISODate));
    record.insert(QStringLiteral("mileage"), mileage_->value());
    record.insert(QStringLiteral("next_change_km"), next_change_km_->value());
    record.insert(QStringLiteral("executor"), executor_->text().trimmed());
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    return record;
}

void OilChangeDialog::save()
{
    // An empty first argument means there is nothing to refuse. The lambda's result tells whether
    // the record was stored: an update passes on the store's answer, while an insert reports true
    // unless it throws.
    save_record(vehicle_->currentData().isNull() ? QStringLiteral("Выберите ТС") : QString(),
                QStringLiteral("Не удалось сохранить замену масла: "), [this] {
                    const Record record = values();
                    if (oil_change_id_) {
                        return db_.update_oil_change(*oil_change_id_, with_loaded_version(record));
                    }
                    db_.add_oil_change(record);
                    return true;
                });
}

// Loading again overwrites what was typed with the stored values; if the record is gone, the
// fields stay as they are.
void OilChangeDialog::reload_record()
{
    load_oil_change();
}
