/*
 * Serves the local time from one optional pinned moment. While it is set, now() returns it
 * unchanged, and the date and both texts follow, since they all go through now(); otherwise the
 * system clock is read at each call.
 */
#include "domain/clock.h"

#include <QLocale>

#include <optional>

namespace {
// Built on first use, so it is ready even for a call made during static initialisation.
std::optional<QDateTime> &pinned_moment()
{
    static std::optional<QDateTime> moment;
    return moment;
}
} // namespace

QDateTime Clock::now()
{
    const auto &moment = pinned_moment();
    return moment ? *moment : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QString Clock::now_stamp()
{
    // QDateTime::toString(format) writes the digits of the system locale.
    return QLocale::c().toString(now(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString Clock::today_text()
{
    return today().toString(Qt::ISODate);
}

void Clock::pin(const QDateTime &moment)
{
    pinned_moment() = moment;
}

void Clock::unpin()
{
    pinned_moment().reset();
}
