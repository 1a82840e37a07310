#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The purchase status of an equipment item. The value is both the text shown and the text the
// equipment table's status column stores.
class EquipmentStatus
{
public:
    static const EquipmentStatus REQUIRED;
    static const EquipmentStatus IN_PROGRESS;
    static const EquipmentStatus PURCHASED;

    QString value() const { return QString::fromUtf8(value_); }

    // The three members in declaration order.
    static QVector<EquipmentStatus> all();
    // The three status texts in declaration order.
    static QStringList get_all();

    friend bool operator==(const EquipmentStatus &a, const EquipmentStatus &b) { return a.index_ == b.index_; }
    friend bool operator!=(const EquipmentStatus &a, const EquipmentStatus &b) { return !(a == b); }

private:
    constexpr EquipmentStatus(int index, const char *value) : index_(index), value_(value) {}

    int index_;
    const char *value_;
};

inline constexpr EquipmentStatus EquipmentStatus::REQUIRED{0, "Требуется"};
inline constexpr EquipmentStatus EquipmentStatus::IN_PROGRESS{1, "В процессе"};
inline constexpr EquipmentStatus EquipmentStatus::PURCHASED{2, "Закуплено"};
