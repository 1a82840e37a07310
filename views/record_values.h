#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

// Stored values in and out of forms and filters.
namespace record_values {

// A stored value as cell or field text: null is the empty text.
QString plain_text(const QVariant &value);
// The sum of one numeric field over the records (null counts as 0).
double sum_of(const RecordList &records, const QString &field);

// Loading a stored record into a form: a null value, or one that does not
// fit, leaves the field at its default.
// A stored YYYY-MM-DD date.
void load_date(QDateEdit *edit, const QVariant &value);
// A stored text.
void load_text(QLineEdit *edit, const QVariant &value);
// A stored number (an amount, a price); the spin box clamps it to its range.
void load_number(QDoubleSpinBox *spin, const QVariant &value);
// A stored whole number (a year, a mileage, an interval); clamped the same way.
void load_number(QSpinBox *spin, const QVariant &value);
// The item whose data is the stored id; an id without an item (a removed
// vehicle or driver) leaves the current item.
void select_id(QComboBox *combo, const QVariant &id);
// The chosen item's id under `column` in `record`. "Не указано" (null data)
// chosen over the stored id `loaded` unlinks the record (a null id) when that
// id is listed, so the user did choose it away; a stored id that is not
// listed (a removed vehicle) is left out, so the record keeps it.
void insert_id_choice(Record &record, const QString &column, const QComboBox *combo, const QVariant &loaded);
// The item with exactly the stored text; a text without an item leaves the current item.
void select_text(QComboBox *combo, const QVariant &value);

// A vehicle filter: `all_text` with null data, then the plate of each vehicle
// with its id as data, standing on the first item.
void fill_vehicle_filter(QComboBox *combo, const QString &all_text, const RecordList &vehicles);

// A vehicle choice in a record form: `first_text` with null data, then
// "{plate} - {brand} {model}" per vehicle with its id as data, standing on
// the first item.
void fill_vehicle_choices(QComboBox *combo, const QString &first_text, const RecordList &vehicles);

} // namespace record_values
