#pragma once

#include "domain/oil_status.h"

#include <QColor>

// The colours of an oil status, text on background, as the overview's events
// and the oil changes table paint them.
struct OilStatusColours
{
    QColor text;
    QColor background;
};

OilStatusColours oil_status_colours(OilStatus status);
