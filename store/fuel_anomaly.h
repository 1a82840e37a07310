#pragma once

#include "domain/fuel_economy.h"

#include <QString>

// A vehicle whose fuel does not add up: its last 30 days against its usual figure.
struct FuelAnomaly
{
    qint64 vehicle_id = 0;
    QString license_plate;
    FuelAnomalyFigure figure;
};
