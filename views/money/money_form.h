#pragma once

#include <QString>
#include <QVariant>

class QComboBox;

// Pieces of the money record dialogs' forms.
namespace money_form {

// A stored kind or category into an editable combo: the item with exactly
// that text, or, when the list no longer holds it, the text as typed.
void load_kind(QComboBox *combo, const QVariant &stored);

} // namespace money_form
