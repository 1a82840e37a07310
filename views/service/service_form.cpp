#include "views/service/service_form.h"

#include "views/record_values.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace service_form {

QString choose_vehicle_text()
{
    return QStringLiteral("Выберите ТС *");
}

void fill_vehicle_choices(QComboBox *combo, const QString &first_text, const RecordList &vehicles)
{
    using record_values::plain_text;
    combo->clear();
    combo->addItem(first_text, QVariant());
    for (const Record &vehicle : vehicles) {
        const QString text = plain_text(vehicle.value(QStringLiteral("license_plate"))) + QStringLiteral(" - ") +
                             plain_text(vehicle.value(QStringLiteral("brand"))) + QStringLiteral(" ") +
                             plain_text(vehicle.value(QStringLiteral("model")));
        combo->addItem(text, QVariant(vehicle.value(QStringLiteral("id")).toLongLong()));
    }
    combo->setCurrentIndex(0);
}

QLabel *make_required_hint(QWidget *parent)
{
    auto *hint = new QLabel(QStringLiteral("* - обязательные поля"), parent);
    hint->setObjectName(QStringLiteral("required_hint"));
    hint->setStyleSheet(QStringLiteral("color: #666; font-size: 10px;"));
    return hint;
}

void load_count(QSpinBox *spin, const QVariant &value)
{
    if (value.isNull()) {
        return;
    }
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok) {
        return;
    }
    // Clamped before narrowing, so a huge stored figure shows as the bound, not as a wrapped int.
    spin->setValue(static_cast<int>(std::clamp<qlonglong>(number, spin->minimum(), spin->maximum())));
}

} // namespace service_form
