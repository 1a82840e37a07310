#pragma once

#include <QString>
#include <QVariant>

class QComboBox;
class QDoubleSpinBox;
class QWidget;

// Pieces of the money record dialogs' forms.
namespace money_form {

// The "amount" field: roubles from 0.01, two decimals, starting at the minimum.
QDoubleSpinBox *make_amount_field(QWidget *parent);

// An editable kind or category: a typed one is stored as typed, never added to the list.
QComboBox *make_kind_field(QWidget *parent, const QString &name);

// A stored kind or category into an editable combo: the item with exactly
// that text, or, when the list no longer holds it, the text as typed.
void load_kind(QComboBox *combo, const QVariant &stored);

} // namespace money_form
