/*
 * Makes the fields that money dialogs share and moves their values to and from a Record.
 * ledger_values and load_ledger_values are mirror images over the same four keys, so a key changed
 * in one must change in the other. The kind's key comes from the caller.
 */
#include "views/money/money_form.h"

#include "domain/input_limits.h"
#include "views/field_builders.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QTextEdit>

namespace money_form {

QDoubleSpinBox *make_amount_field(QWidget *parent)
{
    return field_builders::make_money_spin_box(parent, QStringLiteral("amount"), input_limits::amount_min,
                                               input_limits::amount_max);
}

QComboBox *make_kind_field(QWidget *parent, const QString &name)
{
    QComboBox *kind = field_builders::make_combo_box(parent, name);
    kind->setEditable(true);
    kind->setInsertPolicy(QComboBox::NoInsert);
    return kind;
}

void load_kind(QComboBox *combo, const QVariant &stored)
{
    // Null leaves the box on whatever it already shows.
    if (stored.isNull()) {
        return;
    }
    const QString kind = stored.toString();
    // Case counts: a stored "fuel" does not select "Fuel" but is shown as its own text.
    const int index = combo->findText(kind, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        // The current index stays as it was, so the kind has to be read through currentText, as
        // ledger_values does.
        combo->setEditText(kind);
    }
}

Record ledger_values(const QDateEdit *date, const QString &kind_column, const QComboBox *kind,
                     const QDoubleSpinBox *amount, const QTextEdit *description)
{
    Record record;
    // ISO form, for example 2024-03-05.
    record.insert(QStringLiteral("date"), date->date().toString(Qt::ISODate));
    record.insert(kind_column, kind->currentText().trimmed());
    record.insert(QStringLiteral("amount"), amount->value());
    record.insert(QStringLiteral("description"), description->toPlainText().trimmed());
    return record;
}

void load_ledger_values(const Record &stored, QDateEdit *date, const QString &kind_column, QComboBox *kind,
                        QDoubleSpinBox *amount, QTextEdit *description)
{
    record_values::load_date(date, stored.value(QStringLiteral("date")));
    load_kind(kind, stored.value(kind_column));
    record_values::load_number(amount, stored.value(QStringLiteral("amount")));
    description->setPlainText(record_values::plain_text(stored.value(QStringLiteral("description"))));
}

} // namespace money_form
