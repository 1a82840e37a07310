#pragma once

#include <QString>
#include <QVariant>

class QSpinBox;

// Pieces the maintenance, oil-change and equipment dialogs share.
namespace service_form {

// The first item of a required vehicle choice; it carries no data.
QString choose_vehicle_text();

// A stored whole number into a spin box, clamped to its range; null leaves the field as it is.
void load_count(QSpinBox *spin, const QVariant &value);

} // namespace service_form
