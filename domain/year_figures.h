#pragma once

#include <QDate>
#include <QString>

// The period a "this year" figure covers: 1 January to today; while the year
// is under a month old, the last 12 months to today instead, since a few days
// of January say nothing of a year.
namespace year_figures {

struct Period
{
    QDate start;
    QDate end;
    // Whether it is the year so far (else the last 12 months).
    bool year_so_far = true;
};

Period of(const QDate &today);

// "Итоги 2027 года (01.01.2027 – 05.02.2027)", or
// "Итоги за последние 12 месяцев (06.01.2026 – 05.01.2027)".
QString heading(const Period &period);

// "с начала года" or "за 12 месяцев", for the names of such figures
// ("Пробег с начала года, км").
QString span_words(const Period &period);

} // namespace year_figures
