#pragma once

#include <QValidator>

// Telephone fields: digits and "+ -()" only, at most 11 digits.
// A character filter with an upper bound: an edit that breaks the rule is refused whole; the text and
// the cursor are never changed.
class PhoneValidator : public QValidator
{
    Q_OBJECT

public:
    explicit PhoneValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
