#pragma once

#include <QValidator>

// Registration plates: letters of any script (Cyrillic plate letters too) and digits.
// A character filter with an upper bound: an edit that breaks the rule is refused whole; the text and
// the cursor are never changed.
class LicensePlateValidator : public QValidator
{
    Q_OBJECT

public:
    explicit LicensePlateValidator(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;
};
