#pragma once

#include "domain/input_rules.h"
#include "domain/rule_validator.h"

// Registration plates: letters of any script (Cyrillic plate letters too) and digits.
class LicensePlateValidator : public RuleValidator
{
    Q_OBJECT

public:
    explicit LicensePlateValidator(QObject *parent = nullptr) : RuleValidator(is_valid_license_plate_text, parent) {}
};
