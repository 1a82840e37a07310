/*
 * Builds the number texts in two stages: format_fixed turns a double into plain digits with a
 * point, then the callers group the thousands, swap the separator or append a unit. A QVariant
 * that is no integer passes through number_of, where null or unreadable text becomes "no number",
 * and each caller chooses what that shows. Infinite values are caught before the digits are made,
 * as there is nothing to group in them. Dates go through the C locale.
 */
#include "domain/formatters.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {
const QChar group_separator = QLatin1Char(' ');

// Digits grouped in threes from the right; a leading minus stays in front.
QString group_thousands(const QString &number)
{
    // The minus is set aside so that it is not counted as a digit; otherwise "-123456" would
    // become "- 123 456".
    const bool negative = number.startsWith(QLatin1Char('-'));
    const QString digits = negative ? number.mid(1) : number;
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    for (int i = 0; i < digits.size(); ++i) {
        // A separator goes in where the digits still to come are a multiple of three: for
        // "1234567" at i = 1 and i = 4, giving "1 234 567".
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped.append(group_separator);
        }
        grouped.append(digits.at(i));
    }
    return negative ? QLatin1Char('-') + grouped : grouped;
}

bool is_integer_type(const QVariant &value)
{
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<double> number_of(const QVariant &value)
{
    // Null is told apart before the conversion, since a null integer could convert to a valid 0.
    if (value.isNull()) {
        return std::nullopt;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

QString infinity_text(double value)
{
    return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
}

// Nearest whole number, an exact half going to the even one, whatever the FPU rounding mode.
double round_half_even(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower; // exact for every finite double
    if (fraction < 0.5) {
        return lower;
    }
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    // On an exact half the lower neighbour wins only if it is even: 2.5 gives 2, 3.5 gives 4, and
    // -2.5, whose floor is -3, gives -2.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}
} // namespace

QString format_currency(const QVariant &amount)
{
    return format_currency(number_of(amount).value_or(0.0));
}

QString format_currency(double amount)
{
    return format_amount(amount) + QStringLiteral(" ₽");
}

QString format_amount(double amount)
{
    // SQLite stores NaN as null, so NaN reads as no amount.
    if (std::isnan(amount)) {
        amount = 0.0;
    }
    if (std::isinf(amount)) {
        return infinity_text(amount);
    }
    // A negative zero is no negative amount; -0.001 keeps its sign through the rounding.
    QString text = format_fixed(std::fabs(amount), 2);
    // Two decimals were asked for, so the point is always there. 1234.5 arrives as "1234.50"; only
    // the "1234" before the point is grouped, and the result is "1 234,50".
    const int point = text.indexOf(QLatin1Char('.'));
    QString whole = group_thousands(text.left(point));
    if (amount < 0) {
        whole.prepend(QLatin1Char('-'));
    }
    return whole + QLatin1Char(',') + text.mid(point + 1);
}

QString format_mileage(const QVariant &value)
{
    if (value.isNull()) {
        return {};
    }
    // Integers bypass double, which holds every whole number exactly only up to 2^53; a larger one
    // could change its last digits.
    if (is_integer_type(value)) {
        // An unsigned value above the signed range would turn negative in toLongLong, so the two
        // families are printed apart.
        const bool is_unsigned = value.userType() == QMetaType::ULongLong || value.userType() == QMetaType::ULong ||
                                 value.userType() == QMetaType::UInt || value.userType() == QMetaType::UShort;
        return group_thousands(is_unsigned ? QString::number(value.toULongLong())
                                           : QString::number(value.toLongLong()));
    }
    const auto number = number_of(value);
    if (!number || std::isnan(*number)) {
        return {};
    }
    if (std::isinf(*number)) {
        return infinity_text(*number);
    }
    // Rounded before printing, so that -0.4 is already zero at the test below; format_fixed alone
    // would print it as "-0".
    double whole = round_half_even(*number);
    if (whole == 0.0) {
        whole = 0.0; // no "-0"
    }
    return group_thousands(format_fixed(whole, 0));
}

QString format_phone(const QVariant &phone)
{
    if (phone.isNull()) {
        return {};
    }
    return format_phone(phone.toString());
}

QString format_phone(const QString &phone)
{
    if (phone.isEmpty()) {
        return {};
    }
    QString digits;
    for (const QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits.append(c);
        }
    }
    // The domestic prefix 8 becomes the 7 of the international form, so "8 916 123-45-67" and "+7
    // 916 123-45-67" end up alike. A 10-digit number that starts with 8 is left as it is.
    if (digits.size() == 11 && digits.at(0) == QLatin1Char('8')) {
        digits[0] = QLatin1Char('7');
    }
    QString local;
    if (digits.size() == 11 && digits.at(0) == QLatin1Char('7')) {
        local = digits.mid(1);
    } else if (digits.size() == 10) {
        local = digits;
    } else {
        // The original text is returned, not the collected digits, so a foreign number or one with
        // an extension keeps its punctuation.
        return phone;
    }
    return QStringLiteral("+7 (") + local.mid(0, 3) + QStringLiteral(") ") + local.mid(3, 3) + QLatin1Char('-') +
           local.mid(6, 2) + QLatin1Char('-') + local.mid(8, 2);
}

QString format_fixed(double value, int decimals)
{
    // std::to_chars reads no locale and rounds the exact binary value, ties to
    // even, as printf does in the C locale. The largest double has 309 integer digits.
    std::array<char, 400> buffer{};
    // to_chars writes no terminating zero, so the length is taken from result.ptr. Even for the
    // largest double with a sign and a point, the buffer leaves room for 89 decimals.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data()));
}

QString format_rentability(double percent)
{
    return format_fixed(std::isfinite(percent) ? percent : 0.0, 1) + QStringLiteral(" %");
}

// QDate::toString(pattern) writes the system locale's digits in Qt 5.
QString format_date(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd.MM.yyyy"));
}

QString format_date_time(const QDateTime &moment)
{
    return QLocale::c().toString(moment, QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString format_period(const QDate &start, const QDate &end)
{
    return QStringLiteral("Период: %1 – %2").arg(format_date(start), format_date(end));
}
