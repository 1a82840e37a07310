#pragma once

#include <QString>
#include <QtGlobal>

// Where a vehicle stands with its engine oil: its latest change falls due at
// that change's mileage plus its interval.
enum class OilStatus
{
    overdue, // the current mileage has reached the due mileage
    soon,    // oil_soon_km or less to go
    normal,  // more than oil_soon_km to go
};

// Remaining distance at or under which an oil change counts as due soon.
inline constexpr qlonglong oil_soon_km = 5000;

OilStatus oil_status_of(qlonglong current_mileage, qlonglong due_mileage);

// The status as the upcoming events name it ("⚠️ ТС: Требуется замена масла", ...)
// and the word shown in their date column ("СРОЧНО", "Скоро", "В норме").
QString oil_status_description(OilStatus status);
QString oil_status_word(OilStatus status);
