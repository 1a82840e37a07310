/*
 * Reads typed text by trimming it and trying three anchored patterns in turn: year first,
 * separated parts, then bare digits. The first match passes its pieces to one helper, which
 * settles the century and builds the date. Text that fits no pattern gives an invalid date.
 */
#include "domain/typed_date.h"

#include <QRegularExpression>

namespace typed_date {

namespace {

// How far ahead of today a two-digit year may reach before it means the last century.
constexpr int two_digit_year_reach = 30;

int full_year(const QString &digits, const QDate &today)
{
    const int year = digits.toInt();
    if (digits.size() != 2) {
        return year;
    }
    const int this_century = 2000 + year;
    // The limit itself still counts as this century: with today in 2026, "56" gives 2056 and "57"
    // gives 1957.
    return this_century <= today.year() + two_digit_year_reach ? this_century : 1900 + year;
}

QDate date_of(const QString &day, const QString &month, const QString &year, const QDate &today)
{
    // The separated pattern takes a year of any length, so "1.2.202" is turned down here.
    if (year.size() != 2 && year.size() != 4) {
        return {};
    }
    return {full_year(year, today), month.toInt(), day.toInt()};
}

} // namespace

bool is_separator(QChar character)
{
    return character == QLatin1Char('.') || character == QLatin1Char(',') || character == QLatin1Char('/') ||
           character == QLatin1Char('-') || character == QLatin1Char(' ');
}

QDate read(const QString &text, const QDate &today)
{
    const QString typed = text.trimmed();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const QRegularExpressionMatch match = iso.match(typed); match.hasMatch()) {
        return date_of(match.captured(3), match.captured(2), match.captured(1), today);
    }
    // The bracketed characters are the same five that is_separator accepts; a change to one set
    // needs the other changed too.
    static const QRegularExpression parts(QStringLiteral("^(\\d{1,2})[., /-]+(\\d{1,2})[., /-]+(\\d+)$"));
    if (const QRegularExpressionMatch match = parts.match(typed); match.hasMatch()) {
        return date_of(match.captured(1), match.captured(2), match.captured(3), today);
    }
    static const QRegularExpression digits(QStringLiteral("^(\\d{2})(\\d{2})(\\d{2}|\\d{4})$"));
    if (const QRegularExpressionMatch match = digits.match(typed); match.hasMatch()) {
        return date_of(match.captured(1), match.captured(2), match.captured(3), today);
    }
    return {};
}

} // namespace typed_date
