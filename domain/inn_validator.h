#pragma once

#include "domain/input_rules.h"
#include "domain/rule_validator.h"

// Taxpayer number (ИНН): at most 12 digits; no check digits are tested.
class InnValidator : public RuleValidator
{
    Q_OBJECT

public:
    explicit InnValidator(QObject *parent = nullptr) : RuleValidator(is_valid_inn_text, parent) {}
};
