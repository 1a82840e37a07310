#pragma once

#include <QString>

// The eight keys of the settings table, spelled once for the store, the
// settings dialog and the views that read a setting.
namespace settings_keys {

inline QString theme()
{
    return QStringLiteral("theme");
}

inline QString salary_percentage()
{
    return QStringLiteral("salary_percentage");
}

inline QString oil_change_interval()
{
    return QStringLiteral("oil_change_interval");
}

inline QString income_categories()
{
    return QStringLiteral("income_categories");
}

inline QString expense_categories()
{
    return QStringLiteral("expense_categories");
}

inline QString tax_categories()
{
    return QStringLiteral("tax_categories");
}

inline QString enable_notifications()
{
    return QStringLiteral("enable_notifications");
}

inline QString show_important_events_once()
{
    return QStringLiteral("show_important_events_once");
}

} // namespace settings_keys
