#include "views/service/service_form.h"

#include <QSpinBox>

#include <algorithm>

namespace service_form {

QString choose_vehicle_text()
{
    return QStringLiteral("Выберите ТС *");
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
