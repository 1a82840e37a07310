#pragma once

#include "store/database_manager.h"

#include <functional>
#include <vector>

// One of every kind of store write, for the tests that make every write
// meet the same fault: immediate and deferred transactions, first statements
// that read and ones that write, one table and several.
struct StoreWrite
{
    const char *name;
    std::function<void(DatabaseManager &)> run;
};

// Needs a vehicle, a driver, an assignment, an income, an equipment item
// and a calendar note to exist (their ids are given or 1).
std::vector<StoreWrite> every_kind_of_write(qint64 vehicle_id, qint64 driver_id);

// Adds the rows every_kind_of_write works on; returns {vehicle id, driver id}.
std::pair<qint64, qint64> add_rows_for_writes(DatabaseManager &store);
