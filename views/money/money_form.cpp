#include "views/money/money_form.h"

#include "views/record_values.h"

#include <QComboBox>

namespace money_form {

using record_values::plain_text;

void fill_vehicle_choices(QComboBox *combo, const RecordList &vehicles)
{
    combo->addItem(QStringLiteral("Не указано"), QVariant());
    for (const Record &vehicle : vehicles) {
        const QString text = plain_text(vehicle.value(QStringLiteral("license_plate"))) + QStringLiteral(" - ") +
                             plain_text(vehicle.value(QStringLiteral("brand"))) + QStringLiteral(" ") +
                             plain_text(vehicle.value(QStringLiteral("model")));
        combo->addItem(text, QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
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

QString save_failure(const QString &lead_in, const std::exception &error)
{
    return lead_in + QString::fromUtf8(error.what());
}

} // namespace money_form
