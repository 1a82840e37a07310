#include "views/money/money_form.h"

#include <QComboBox>

namespace money_form {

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
