#pragma once

#include <QString>
#include <QStringList>

// The texts whose meaning is fixed whatever the editable category lists hold;
// they are compared exactly.
namespace fixed_texts {

// As a filter value: no filter.
inline QString all_filter()
{
    return QStringLiteral("Все");
}

// The only kind of income a driver's salary is computed on.
inline QString work_income()
{
    return QStringLiteral("Наработка ТС");
}

// The expense category of the dashboard's fuel figure.
inline QString diesel_fuel()
{
    return QStringLiteral("Дизельное топливо");
}

// The equipment tab's vehicle filter: no filter.
inline QString all_vehicles_filter()
{
    return QStringLiteral("Все ТС");
}

// The equipment category filter: no filter.
inline QString all_categories_filter()
{
    return QStringLiteral("Все категории");
}

// The driving-licence categories a vehicle needs and a driver holds.
inline QStringList licence_categories()
{
    return {QStringLiteral("B"), QStringLiteral("C"),  QStringLiteral("C1"), QStringLiteral("C1E"),
            QStringLiteral("D"), QStringLiteral("D1"), QStringLiteral("D1E")};
}

} // namespace fixed_texts
