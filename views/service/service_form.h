#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

// Pieces the maintenance, oil-change and equipment dialogs share.
namespace service_form {

// The first item of a required vehicle choice; it carries no data.
QString choose_vehicle_text();

// `first_text` with null data, then "plate - brand model" per vehicle with its id as data.
void fill_vehicle_choices(QComboBox *combo, const QString &first_text, const RecordList &vehicles);

// "* - обязательные поля" under the buttons.
QLabel *make_required_hint(QWidget *parent);

// A stored whole number into a spin box, clamped to its range; null leaves the field as it is.
void load_count(QSpinBox *spin, const QVariant &value);

} // namespace service_form
