#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>

#include <exception>

class QComboBox;

// Pieces of the money record dialogs' forms.
namespace money_form {

// "Не указано" with null data, then "{plate} - {brand} {model}" per vehicle
// with its id as data.
void fill_vehicle_choices(QComboBox *combo, const RecordList &vehicles);

// A stored kind or category into an editable combo: the item with exactly
// that text, or, when the list no longer holds it, the text as typed.
void load_kind(QComboBox *combo, const QVariant &stored);

// The failure text of a save: `lead_in` followed by the error's message.
QString save_failure(const QString &lead_in, const std::exception &error);

} // namespace money_form
