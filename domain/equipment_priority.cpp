/*
 * Maps a stored value to one of the three priorities in two steps: the value is reduced to a whole
 * number, which is then compared with each member's number. Both lookups by value share this path
 * and differ only on a miss, where one returns nothing and the other falls back to LOW.
 */
#include "domain/equipment_priority.h"

#include <cmath>
#include <limits>

namespace {
// The whole number a stored value stands for; text and fractions stand for none.
std::optional<qlonglong> whole_number(const QVariant &value)
{
    // The stored type decides, not whether a conversion would work, so the text "1" gives none
    // although QVariant could convert it.
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Checked before the cast, because a larger number does not fit qlonglong and could come
        // out negative.
        if (number > static_cast<qulonglong>(std::numeric_limits<qlonglong>::max())) {
            return std::nullopt;
        }
        return static_cast<qlonglong>(number);
    }
    // A whole number held as floating point still counts: 2.0 becomes 2 and matches MEDIUM, while
    // 2.5 fails the trunc test.
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Only small values matter here; the bound also keeps the cast defined.
        if (std::isfinite(number) && std::fabs(number) < 1e6 && number == std::trunc(number)) {
            return static_cast<qlonglong>(number);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}
} // namespace

QVector<EquipmentPriority> EquipmentPriority::all()
{
    return {HIGH, MEDIUM, LOW};
}

std::optional<EquipmentPriority> EquipmentPriority::get_by_value(const QVariant &value)
{
    if (value.isNull()) {
        return std::nullopt;
    }
    const auto number = whole_number(value);
    if (!number) {
        return std::nullopt;
    }
    for (const auto &member : all()) {
        if (member.priority_value() == *number) {
            return member;
        }
    }
    return std::nullopt;
}

QString EquipmentPriority::get_display_name(const QVariant &value)
{
    return get_by_value(value).value_or(LOW).display_name();
}

QVector<std::pair<int, QString>> EquipmentPriority::get_all()
{
    QVector<std::pair<int, QString>> items;
    for (const auto &member : all()) {
        items.append({member.priority_value(), member.display_name()});
    }
    return items;
}
