#pragma once

#include "domain/operation_kind.h"

#include <QString>

#include <optional>

// One of the latest money or maintenance movements.
struct RecentOperation
{
    OperationKind kind = OperationKind::income;
    // The kind's title, as listed.
    QString type;
    QString date;
    QString category;
    std::optional<double> amount;
    std::optional<QString> license_plate;
    std::optional<QString> description;
};
