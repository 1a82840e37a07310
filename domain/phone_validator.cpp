/*
 * Answers Acceptable while is_valid_phone_text holds for the whole text and Invalid otherwise,
 * with no Intermediate state.
 */
#include "domain/phone_validator.h"

#include "domain/input_rules.h"

PhoneValidator::PhoneValidator(QObject *parent) : QValidator(parent) {}

QValidator::State PhoneValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return is_valid_phone_text(input) ? Acceptable : Invalid;
}
