/*
 * Picks a text and background pair for an oil status: red, orange or green, each on a pale tint of
 * the same hue.
 */
#include "views/oil_status_colours.h"

OilStatusColours oil_status_colours(OilStatus status)
{
    switch (status) {
    case OilStatus::overdue:
        return {QColor(QStringLiteral("#FF0000")), QColor(QStringLiteral("#FFE5E5"))};
    case OilStatus::soon:
        return {QColor(QStringLiteral("#FFA500")), QColor(QStringLiteral("#FFF3E0"))};
    case OilStatus::normal:
        // Leaves the switch for the green pair below.
        break;
    }
    return {QColor(QStringLiteral("#00AA00")), QColor(QStringLiteral("#E8F5E9"))};
}
