#pragma once

#include "domain/input_rules.h"
#include "domain/rule_validator.h"

// VIN: digits and the Latin letters without I, O and Q, either case, at most 17.
class VinValidator : public RuleValidator
{
    Q_OBJECT

public:
    explicit VinValidator(QObject *parent = nullptr) : RuleValidator(is_valid_vin_text, parent) {}
};
