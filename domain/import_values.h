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
    day_month_short_year, // 21.12.26, years 2000-2099
    iso,                  // 2026-12-21
    slashed,              // 21/12/2026
};

// Every format, in the order the window offers them.
const QVector<DateFormat> &date_formats();
// "dd.MM.yyyy" and so on: the pattern the user picks from.
QString date_format_pattern(DateFormat format);

template <typename T> struct Reading
{
    std::optional<T> value;
    QString error;
};

// A day that exists, in the given format; a day of one digit and a month of
// one digit are accepted too.
Reading<QDate> read_date(const QString &text, DateFormat format);

// "15 000,50 ₽", "15'000.50", "1 234,5 руб.": groups of digits apart by
// spaces, no-break spaces or apostrophes, at most two decimals after
// `decimal_symbol`, a rouble sign or "руб."/"р." after. Exact to the kopeck.
Reading<double> read_amount(const QString &text, QChar decimal_symbol);
// The same, checked against [minimum, maximum].
Reading<double> read_amount_in(const QString &text, QChar decimal_symbol, double minimum, double maximum);

// A whole number in [minimum, maximum]; thousands separators as above.
Reading<qint64> read_whole(const QString &text, qint64 minimum, qint64 maximum);

// The format under which most of the non-empty samples are days; day_month_year
// when none is.
DateFormat detect_date_format(const QStringList &samples);
// "," unless the samples show "." before the last one or two digits and never ",".
QChar detect_decimal_symbol(const QStringList &samples);

} // namespace import_values
