#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Display texts of money, mileage, telephone numbers and dates. They read no locale: the texts are
// always Russian-style, whatever QLocale or the C locale of the process says.

// "1 234 567,89 ₽": two decimals rounded half-to-even from the exact double value, the sign kept on
// a negative amount that rounds to zero. Null (or text that is no number) gives "0,00 ₽".
QString format_currency(const QVariant &amount);
QString format_currency(double amount);
// The same amount without the unit: "1 234 567,89".
QString format_amount(double amount);

// "150 000": rounded half-to-even to a whole number, no unit. Null gives the empty text.
QString format_mileage(const QVariant &value);

// "+7 (916) 123-45-67" for a Russian number of 10 or 11 digits; any other text comes back as typed.
QString format_phone(const QVariant &phone);
QString format_phone(const QString &phone);

// The exact decimal expansion of `value` with `decimals` digits after a point, rounded
// half-to-even from the exact binary value: "1234.50". No grouping.
QString format_fixed(double value, int decimals);

// "25.0 %": one decimal, rounded half-to-even; a value that is no finite number gives "0.0 %".
QString format_rentability(double percent);

// "21.12.2026" and "21.12.2026 14:05", in ASCII digits whatever the system locale writes.
QString format_date(const QDate &date);
QString format_date_time(const QDateTime &moment);

// "Период: 01.12.2026 – 21.12.2026", the period line of the printed headings.
QString format_period(const QDate &start, const QDate &end);
