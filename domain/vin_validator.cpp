/*
 * Hands the whole text to is_valid_vin_text; a refusal is Invalid, so partial VINs must pass as
 * Acceptable.
 */
#include "domain/vin_validator.h"

#include "domain/input_rules.h"

VinValidator::VinValidator(QObject *parent) : QValidator(parent) {}

QValidator::State VinValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return is_valid_vin_text(input) ? Acceptable : Invalid;
}
