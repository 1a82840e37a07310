#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

// Reading the texts of a spreadsheet's cells as dates, amounts and whole
// numbers, the way a Russian spreadsheet program writes them. Each reader
// either gives the value or says, in Russian, why the text is no value.
namespace import_values {

enum class DateFormat
{
    day_month_year,       // 21.12.2026
    day_month_short_year, // 21.12.26: the century as DateSense says
    iso,                  // 2026-12-21
    slashed,              // 21/12/2026
};

// Every format, in the order the window offers them.
const QVector<DateFormat> &date_formats();
// "dd.MM.yyyy" and so on: the pattern the user picks from.
QString date_format_pattern(DateFormat format);

// What a date field means, which decides the century of a two-digit year.
enum class DateSense
{
    any,        // the century that puts the day nearest today (an expiry, a payment)
    not_future, // a birth or hire date: the latest century that is not after today
};

template <typename T> struct Reading
{
    std::optional<T> value;
    QString error;
};

// A day that exists, in the given format, of a year from 1900 to 2100; a
// day of one digit and a month of one digit are accepted too. A two-digit
// year takes its century by `sense`, counted from `today`.
Reading<QDate> read_date(const QString &text, DateFormat format, DateSense sense = DateSense::any,
                         const QDate &today = QDate::currentDate());

// "15 000,50 ₽", "15'000.50", "1 234,5 руб.": groups of digits apart by
// spaces, no-break spaces or apostrophes, at most two decimals after
// `decimal_symbol`, a rouble sign or "руб."/"р." after. With "." as the
// decimal symbol, "," may part the thousands ("1,234.50"). Exact to the kopeck.
Reading<double> read_amount(const QString &text, QChar decimal_symbol);
// The same, checked against [minimum, maximum].
Reading<double> read_amount_in(const QString &text, QChar decimal_symbol, double minimum, double maximum);

// A Windows-1251 file has no "₽": a spreadsheet writes "?" in its place.
// The text with a "?" that follows a number read as "₽".
QString rouble_sign_of_1251(const QString &text);

// A registration plate as the vehicle form stores it: capitals, without the
// spaces a sheet may part it with ("а 123 вс 77" is "А123ВС77").
QString plate_as_stored(const QString &text);

// A whole number in [minimum, maximum]; thousands separators as above.
Reading<qint64> read_whole(const QString &text, qint64 minimum, qint64 maximum);

// The format under which most of the non-empty samples are days; day_month_year
// when none is.
DateFormat detect_date_format(const QStringList &samples);
// "," unless the samples show "." before the last one or two digits and never ",".
QChar detect_decimal_symbol(const QStringList &samples);

} // namespace import_values
