#pragma once

#include <QValidator>

// VIN: digits and the Latin letters without I, O and Q, either case, at most 17.
// A character filter with an upper bound: an edit that breaks the rule is refused whole; the text and
// the cursor are never changed.
class VinValidator : public QValidator
{
    Q_OBJECT

public:
    explicit VinValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
