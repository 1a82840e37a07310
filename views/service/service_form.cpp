/*
 * Keeps the required vehicle prompt in one place, for every caller.
 */
#include "views/service/service_form.h"

namespace service_form {

QString choose_vehicle_text()
{
    return QStringLiteral("Выберите ТС *");
}

} // namespace service_form
