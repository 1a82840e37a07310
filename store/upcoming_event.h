#pragma once

#include "domain/document_kind.h"
#include "domain/oil_status.h"

#include <QString>

#include <optional>

// A document deadline or the oil status of a vehicle. Exactly one of
// `vehicle` (plate) and `driver` (full name) is set. A document event carries
// its kind and an oil event its status: they decide its colour and place,
// never its wording.
struct UpcomingEvent
{
    QString description;
    QString date;
    std::optional<QString> vehicle;
    std::optional<QString> driver;
    std::optional<QString> extra_info;
    std::optional<DocumentKind> document;
    std::optional<OilStatus> oil_status;
};
