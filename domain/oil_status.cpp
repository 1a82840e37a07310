/*
 * Sorts the distance left to an oil change into three states and gives each its Russian wording.
 */
#include "domain/oil_status.h"

OilStatus oil_status_of(qlonglong current_mileage, qlonglong due_mileage)
{
    if (current_mileage >= due_mileage) {
        return OilStatus::overdue;
    }
    // The overdue case has already returned, so the difference is positive here. With 100000 due,
    // 95000 leaves 5000 and is soon, while 94999 leaves 5001 and is normal.
    return due_mileage - current_mileage <= oil_soon_km ? OilStatus::soon : OilStatus::normal;
}

QString oil_status_description(OilStatus status)
{
    switch (status) {
    case OilStatus::overdue:
        return QStringLiteral("⚠️ ТС: Требуется замена масла");
    case OilStatus::soon:
        return QStringLiteral("🔧 ТС: Скоро замена масла");
    case OilStatus::normal:
        break;
    }
    return QStringLiteral("✅ ТС: Масло в норме");
}

QString oil_status_word(OilStatus status)
{
    switch (status) {
    case OilStatus::overdue:
        return QStringLiteral("СРОЧНО");
    case OilStatus::soon:
        return QStringLiteral("Скоро");
    case OilStatus::normal:
        break;
    }
    return QStringLiteral("В норме");
}
