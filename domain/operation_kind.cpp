/*
 * Turns an operation kind into its Russian title; the switch has no default, so a value outside
 * the enum ends in an empty string.
 */
#include "domain/operation_kind.h"

QString operation_kind_title(OperationKind kind)
{
    switch (kind) {
    case OperationKind::income:
        return QStringLiteral("Доход");
    case OperationKind::expense:
        return QStringLiteral("Расход");
    case OperationKind::tax:
        return QStringLiteral("Налог");
    case OperationKind::infrastructure:
        return QStringLiteral("Инфраструктура");
    case OperationKind::maintenance:
        return QStringLiteral("Техобслуживание");
    }
    return {};
}
