#include "views/service/service_form.h"

#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace service_form {

QString choose_vehicle_text()
{
    return QStringLiteral("Выберите ТС *");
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
