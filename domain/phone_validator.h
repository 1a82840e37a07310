#pragma once

#include "domain/input_rules.h"
#include "domain/rule_validator.h"

// Telephone fields: digits and "+ -()" only, at most 11 digits.
class PhoneValidator : public RuleValidator
{
    Q_OBJECT

public:
    explicit PhoneValidator(QObject *parent = nullptr) : RuleValidator(is_valid_phone_text, parent) {}
};
