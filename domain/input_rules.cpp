#include "domain/input_rules.h"

#include <QChar>
#include <QVector>

namespace {
bool is_ascii_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool is_vin_letter(QChar upper)
{
    return upper >= QLatin1Char('A') && upper <= QLatin1Char('Z') && upper != QLatin1Char('I') &&
           upper != QLatin1Char('O') && upper != QLatin1Char('Q');
}
} // namespace

bool is_valid_phone_text(const QString &text)
{
    static const QString punctuation = QStringLiteral("+ -()");
    int digits = 0;
    for (const QChar c : text) {
        if (is_ascii_digit(c)) {
            ++digits;
        } else if (!punctuation.contains(c)) {
            return false;
        }
    }
    return digits <= 11;
}

bool is_valid_inn_text(const QString &text)
{
    if (text.size() > 12) {
        return false;
    }
    for (const QChar c : text) {
        if (!is_ascii_digit(c)) {
            return false;
        }
    }
    return true;
}

bool is_valid_license_plate_text(const QString &text)
{
    // By code point, so a letter outside the BMP counts as one letter; a lone surrogate becomes
    // U+FFFD and is refused.
    for (const uint code_point : text.toUcs4()) {
        if (!QChar::isLetter(code_point) && !QChar::isDigit(code_point)) {
            return false;
        }
    }
    return true;
}

bool is_valid_vin_text(const QString &text)
{
    if (text.size() > 17) {
        return false;
    }
    for (const QChar c : text) {
        // Only ASCII is folded: a non-Latin letter whose capital is Latin (such as the long s) is no VIN character.
        const QChar upper = c.unicode() < 0x80 ? c.toUpper() : c;
        if (!is_ascii_digit(upper) && !is_vin_letter(upper)) {
            return false;
        }
    }
    return true;
}
