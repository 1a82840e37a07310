#pragma once

#include <QString>

#include <optional>

// Where an odometer reading came from: stored as its code, shown by its name.
enum class OdometerSource
{
    vehicle,     // "Текущий пробег" saved in the vehicle dialog
    fuel,        // a fill-up with "Пробег по одометру"
    maintenance, // a maintenance entry with its mileage
    oil_change,  // an oil change with its mileage
};

namespace odometer_source {

// "vehicle", "fuel", "maintenance", "oil_change"
QString code(OdometerSource source);
std::optional<OdometerSource> from_code(const QString &code);
// "ТС", "Заправка", "Техобслуживание", "Замена масла"; an unknown code as stored.
QString display_name(const QString &code);

} // namespace odometer_source
