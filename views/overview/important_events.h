#pragma once

#include "store/upcoming_event.h"

#include <QString>
#include <QVector>

// The text of the alert shown at start-up about urgent oil changes and the
// deadlines of the coming week.
class ImportantEvents
{
public:
    // The whole text, or an empty text when there is nothing to tell.
    static QString build_text(const QVector<UpcomingEvent> &events);
};
