#pragma once

#include <QValidator>

// Taxpayer number (ИНН): at most 12 digits; no check digits are tested.
// A character filter with an upper bound: an edit that breaks the rule is refused whole; the text and
// the cursor are never changed.
class InnValidator : public QValidator
{
    Q_OBJECT

public:
    explicit InnValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
