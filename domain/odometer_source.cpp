/*
 * Ties each odometer source to its code and its Russian name through one constant table, which all
 * three lookups search in order.
 */
#include "domain/odometer_source.h"

#include <array>
#include <utility>

namespace odometer_source {

namespace {

struct Entry
{
    OdometerSource source;
    const char *code;
    const char *name;
};

// A new source needs a row here, or code() returns an empty string for it.
constexpr std::array<Entry, 4> entries = {{
    {OdometerSource::vehicle, "vehicle", "ТС"},
    {OdometerSource::fuel, "fuel", "Заправка"},
    {OdometerSource::maintenance, "maintenance", "Техобслуживание"},
    {OdometerSource::oil_change, "oil_change", "Замена масла"},
}};

} // namespace

QString code(OdometerSource source)
{
    for (const Entry &entry : entries) {
        if (entry.source == source) {
            return QLatin1String(entry.code);
        }
    }
    return {};
}

std::optional<OdometerSource> from_code(const QString &code)
{
    // The match is exact, case included: "Fuel" gives no source.
    for (const Entry &entry : entries) {
        if (code == QLatin1String(entry.code)) {
            return entry.source;
        }
    }
    return std::nullopt;
}

QString display_name(const QString &code)
{
    for (const Entry &entry : entries) {
        if (code == QLatin1String(entry.code)) {
            return QString::fromUtf8(entry.name);
        }
    }
    // An unknown code is shown as it stands rather than left blank.
    return code;
}

} // namespace odometer_source
