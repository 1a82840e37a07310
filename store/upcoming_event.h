#pragma once

#include <QString>

#include <optional>

// A document deadline or the oil status of a vehicle. Exactly one of
// `vehicle` (plate) and `driver` (full name) is set.
struct UpcomingEvent
{
    QString description;
    QString date;
    std::optional<QString> vehicle;
    std::optional<QString> driver;
    std::optional<QString> extra_info;
};
