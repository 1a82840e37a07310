/*
 * Lets the rule given at construction decide on each text; that pointer must not be null.
 */
#include "domain/rule_validator.h"

RuleValidator::RuleValidator(Rule rule, QObject *parent) : QValidator(parent), rule_(rule) {}

QValidator::State RuleValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    return rule_(input) ? Acceptable : Invalid;
}
