#pragma once

#include <QString>

// The rules of the input validators, as plain functions of the whole field text. Each one is an
// upper bound only: every prefix of an accepted text is accepted too, the empty text included.
// A "digit" is an ASCII digit 0-9 throughout.

// Digits and "+ -()" only, at most 11 digits.
bool is_valid_phone_text(const QString &text);
// Digits only, at most 12 of them.
bool is_valid_inn_text(const QString &text);
// Letters of any script and decimal digits of any script, no length bound.
bool is_valid_license_plate_text(const QString &text);
// Digits and the Latin letters of a VIN (no I, O or Q) in either case, at most 17.
bool is_valid_vin_text(const QString &text);
