/*
 * Judges a plate by is_valid_license_plate_text alone; empty text is Acceptable, and a refused
 * text is Invalid.
 */
#include "domain/license_plate_validator.h"

#include "domain/input_rules.h"

LicensePlateValidator::LicensePlateValidator(QObject *parent) : QValidator(parent) {}

QValidator::State LicensePlateValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return is_valid_license_plate_text(input) ? Acceptable : Invalid;
}
