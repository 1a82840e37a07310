#pragma once

#include "views/tab_base.h"

// The vehicle register.
class VehiclesTab : public TabBase
{
    Q_OBJECT

public:
    VehiclesTab(DatabaseManager &db, QWidget *parent);

    void refresh() override;
    void add_vehicle();
    void edit_vehicle();
    void delete_vehicle();
};
