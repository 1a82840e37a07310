#pragma once

#include <QString>

#include <exception>

// What a box says about a failed store operation or copy: the common SQLite
// failures in Russian, told apart by SQLite's result code (never by its
// English text); a server that cannot be reached, refuses the login or
// drops the connection in the store's own Russian words; any other error in
// its own words. The log keeps the original message (what()).
class StoreErrorText
{
public:
    static QString for_user(const std::exception &error);
    // The same of a failed write of vehicles: a uniqueness failure there is
    // the plate another vehicle, active or removed, holds.
    static QString for_vehicle_write(const std::exception &error);
    // "ТС с таким госномером уже есть".
    static QString plate_taken();
    // The Russian text of an SQLite result code (primary or extended), or a
    // null text where the code has none.
    static QString for_code(int result_code);
};
