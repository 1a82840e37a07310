/*
 * Chooses the reporting period from today's date alone; both wordings then follow its year_so_far
 * flag, so heading and figure names agree.
 */
#include "domain/year_figures.h"

#include "domain/formatters.h"

namespace year_figures {

Period of(const QDate &today)
{
    const QDate year_start(today.year(), 1, 1);
    if (today >= year_start.addMonths(1)) {
        return {year_start, today, true};
    }
    // Both ends are included, so the added day keeps 5 January from being covered twice, in 2026
    // and 2027.
    return {today.addMonths(-12).addDays(1), today, false};
}

QString heading(const Period &period)
{
    const QString dates = QStringLiteral(" (%1 – %2)").arg(format_date(period.start), format_date(period.end));
    if (period.year_so_far) {
        return QStringLiteral("Итоги %1 года").arg(period.start.year()) + dates;
    }
    return QStringLiteral("Итоги за последние 12 месяцев") + dates;
}

QString span_words(const Period &period)
{
    return period.year_so_far ? QStringLiteral("с начала года") : QStringLiteral("за 12 месяцев");
}

} // namespace year_figures
