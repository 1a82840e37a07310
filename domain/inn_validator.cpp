/*
 * Puts the whole field text to is_valid_inn_text and answers Acceptable or Invalid, never
 * Intermediate.
 */
#include "domain/inn_validator.h"

#include "domain/input_rules.h"

InnValidator::InnValidator(QObject *parent) : QValidator(parent) {}

QValidator::State InnValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return is_valid_inn_text(input) ? Acceptable : Invalid;
}
