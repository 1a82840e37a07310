#pragma once

#include <QString>
#include <QValidator>

// A character filter with an upper bound, decided by one of the input rules:
// an edit that breaks the rule is refused whole; the text and the cursor are
// never changed.
class RuleValidator : public QValidator
{
    Q_OBJECT

public:
    using Rule = bool (*)(const QString &text);

    RuleValidator(Rule rule, QObject *parent);

    State validate(QString &input, int &pos) const override;

private:
    Rule rule_;
};
