#pragma once

#include <QVariant>

class DbConnection;

// How a vehicle or a driver leaves the register, inside the caller's write
// transaction: the one way both the delete and the undo of an import take.
namespace fleet_removal {

// The vehicle's current assignment ends today, it loses its driver and
// leaves the register (is_active); what refers to it stays.
void remove_vehicle(DbConnection &db, const QVariant &vehicle_id);

// The vehicles that name the driver lose their driver, the driver's open
// assignments end today, and the driver leaves the register.
void remove_driver(DbConnection &db, const QVariant &driver_id);

} // namespace fleet_removal
