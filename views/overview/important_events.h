#pragma once

#include "store/expired_document.h"
#include "store/upcoming_event.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The text of the alert shown at start-up about urgent oil changes, the
// deadlines of the coming week and, last, the documents already expired.
class ImportantEvents
{
public:
    // The whole text, or an empty text when there is nothing to tell.
    // `fuel_lines`: the vehicles whose fuel does not add up, listed last.
    static QString build_text(const QVector<UpcomingEvent> &events,
                              const QVector<ExpiredDocument> &expired = QVector<ExpiredDocument>(),
                              const QStringList &fuel_lines = QStringList());
    // "• А123ВС77: ОСАГО, 2026-12-02, просрочено 19 дн."
    static QString expired_line(const ExpiredDocument &document);
};
