#pragma once

#include "store/expired_document.h"
#include "store/fuel_anomaly.h"
#include "store/upcoming_event.h"

#include <QVector>

// What the start-up alert and the overview's first fill both show, read once:
// the events of the coming `days`, the expired documents and the fuel that
// does not add up.
struct EventReads
{
    int days = 0;
    QVector<UpcomingEvent> upcoming;
    QVector<ExpiredDocument> expired;
    QVector<FuelAnomaly> fuel;
};
