#include "views/fleet/vehicles_tab.h"

VehiclesTab::VehiclesTab(DatabaseManager &db, QWidget *parent)
    : TabBase(db, parent)
{
    setObjectName(QStringLiteral("vehicles_tab"));
}

void VehiclesTab::refresh()
{
}

void VehiclesTab::add_vehicle()
{
}

void VehiclesTab::edit_vehicle()
{
}

void VehiclesTab::delete_vehicle()
{
}
