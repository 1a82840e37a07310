#pragma once

#include <QDoubleSpinBox>

// An amount of roubles typed and shown as the tables show it: "₽ 15 000,50",
// two decimals and the thousands grouped, in any locale. Typing takes the
// digits with or without the grouping, and a comma or a point before the
// kopecks.
class MoneySpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit MoneySpinBox(QWidget *parent);

    QString textFromValue(double value) const override;
    double valueFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    // The typed number without the prefix and the group separators, with a
    // point before the kopecks.
    QString bare_number(const QString &text) const;
};
