/*
 * Makes a spin box accept and show grouped rouble amounts. textFromValue writes the number, while
 * valueFromText and validate both read typed text through bare_number, so they agree on what was
 * typed.
 */
#include "views/money_spin_box.h"

#include "domain/formatters.h"

#include <QRegularExpression>

MoneySpinBox::MoneySpinBox(QWidget *parent) : QDoubleSpinBox(parent)
{
    setDecimals(2);
    setPrefix(QStringLiteral("₽ "));
}

QString MoneySpinBox::textFromValue(double value) const
{
    return format_amount(value);
}

QString MoneySpinBox::bare_number(const QString &text) const
{
    QString number = text.trimmed();
    const QString lead = prefix().trimmed();
    // The sign may be absent, for instance after the user has deleted it; the digits are then
    // taken as they are.
    if (number.startsWith(lead)) {
        number = number.mid(lead.size());
    }
    // Three kinds of space can group thousands: plain, no-break and narrow no-break. "₽ 15 000,50"
    // ends up as "15000.50".
    number.remove(QLatin1Char(' '));
    number.remove(QChar(0x00A0));
    number.remove(QChar(0x202F));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return number;
}

double MoneySpinBox::valueFromText(const QString &text) const
{
    return bare_number(text).toDouble();
}

QValidator::State MoneySpinBox::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos)
    static const QRegularExpression shape(QStringLiteral("^\\d*(\\.\\d{0,2})?$"));
    const QString number = bare_number(input);
    if (!shape.match(number).hasMatch()) {
        return QValidator::Invalid;
    }
    bool parsed = false;
    const double value = number.toDouble(&parsed);
    // An empty text or a lone point fits the shape but is no number yet, so typing may go on.
    if (!parsed) {
        return QValidator::Intermediate;
    }
    // More digits cannot bring a number down under the maximum, but they can lift it to the
    // minimum, hence the different answers.
    if (value > maximum()) {
        return QValidator::Invalid;
    }
    return value < minimum() ? QValidator::Intermediate : QValidator::Acceptable;
}
