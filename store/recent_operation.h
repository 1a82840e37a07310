#pragma once

#include <QString>

#include <optional>

// One of the latest money or maintenance movements.
struct RecentOperation
{
    QString type;
    QString date;
    QString category;
    std::optional<double> amount;
    std::optional<QString> license_plate;
    std::optional<QString> description;
};
