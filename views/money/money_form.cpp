#include "views/money/money_form.h"

#include "views/field_builders.h"

#include <QComboBox>
#include <QDoubleSpinBox>

namespace money_form {

QDoubleSpinBox *make_amount_field(QWidget *parent)
{
    QDoubleSpinBox *amount =
        field_builders::make_double_spin_box(parent, QStringLiteral("amount"), 0.01, 10000000.00, 2);
    amount->setPrefix(QStringLiteral("₽ "));
    amount->setValue(amount->minimum());
    return amount;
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
    if (stored.isNull()) {
        return;
    }
    const QString kind = stored.toString();
    const int index = combo->findText(kind, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else {
        combo->setEditText(kind);
    }
}

} // namespace money_form
