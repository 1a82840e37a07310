/*
 * Derives the status texts from the one member list, so both lists keep the same order.
 */
#include "domain/equipment_status.h"

QVector<EquipmentStatus> EquipmentStatus::all()
{
    return {REQUIRED, IN_PROGRESS, PURCHASED};
}

QStringList EquipmentStatus::get_all()
{
    QStringList texts;
    for (const auto &member : all()) {
        texts.append(member.value());
    }
    return texts;
}
