#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>
#include <utility>

// The priority of an equipment item; priority_value is what the equipment table's priority column stores.
class EquipmentPriority
{
public:
    static const EquipmentPriority HIGH;
    static const EquipmentPriority MEDIUM;
    static const EquipmentPriority LOW;

    constexpr int priority_value() const { return priority_value_; }
    QString display_name() const { return QString::fromUtf8(display_name_); }

    // The three members in declaration order.
    static QVector<EquipmentPriority> all();
    // A number equal to a member's priority_value; null, text and any other number give no member.
    static std::optional<EquipmentPriority> get_by_value(const QVariant &value);
    // Null or any unknown value reads as "Низкий", the column's default.
    static QString get_display_name(const QVariant &value);
    // (priority value, display name) in declaration order.
    static QVector<std::pair<int, QString>> get_all();

    friend constexpr bool operator==(const EquipmentPriority &a, const EquipmentPriority &b)
    {
        return a.priority_value_ == b.priority_value_;
    }
    friend constexpr bool operator!=(const EquipmentPriority &a, const EquipmentPriority &b) { return !(a == b); }

private:
    constexpr EquipmentPriority(int priority_value, const char *display_name)
        : priority_value_(priority_value), display_name_(display_name)
    {}

    int priority_value_;
    const char *display_name_;
};

inline constexpr EquipmentPriority EquipmentPriority::HIGH{1, "Высокий"};
inline constexpr EquipmentPriority EquipmentPriority::MEDIUM{2, "Средний"};
inline constexpr EquipmentPriority EquipmentPriority::LOW{3, "Низкий"};
