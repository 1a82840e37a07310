#pragma once

#include <QDate>
#include <QString>

// Reading a date as a user types or pastes it into a date field: day, month
// and year with any of the separators ". , / - " or space ("20.12.2026",
// "20/12/26", "1.2.2026"), the digits alone ("20122026", "201226"), or
// YYYY-MM-DD as a spreadsheet copies it. A two-digit year is of this century
// unless that lies more than 30 years ahead of `today` (then of the last:
// "75" is 1975). Anything else, and a day the month does not have
// ("31.02.2026"), gives an invalid date: never a date other than the one typed.
namespace typed_date {

QDate read(const QString &text, const QDate &today);

// Whether `character` separates the parts of a typed date.
bool is_separator(QChar character);

} // namespace typed_date
