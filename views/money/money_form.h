#pragma once

#include "store/record.h"

#include <QString>
#include <QVariant>

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QTextEdit;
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

// The date, kind (stored under `kind_column`), amount and description a
// ledger record has, as the store takes them.
Record ledger_values(const QDateEdit *date, const QString &kind_column, const QComboBox *kind,
                     const QDoubleSpinBox *amount, const QTextEdit *description);
// The same four fields loaded from a stored record.
void load_ledger_values(const Record &stored, QDateEdit *date, const QString &kind_column, QComboBox *kind,
                        QDoubleSpinBox *amount, QTextEdit *description);

} // namespace money_form
