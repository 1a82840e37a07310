/*
 * Turns upcoming events, expired documents and ready-made fuel lines into one plain text. The
 * events are first sorted into three groups by oil status, then the sections are appended from the
 * most urgent down, and empty ones are left out. The sections share the rule that a blank line
 * separates them, but the oil sections write it after themselves and the later ones before
 * themselves.
 */
#include "views/overview/important_events.h"

namespace {

// The vehicle wins when an event has both; with neither, the subject is empty.
QString subject_of(const UpcomingEvent &event)
{
    return event.vehicle ? *event.vehicle : event.driver.value_or(QString());
}

} // namespace

QString ImportantEvents::expired_line(const ExpiredDocument &document)
{
    // All four values go into one arg() call, which replaces the markers in a single pass, so a
    // "%1" inside a subject is not taken for a marker. Twelve days overdue end the line with
    // "просрочено 12 дн.".
    return QStringLiteral("• %1: %2, %3, просрочено %4 дн.")
        .arg(document.subject, document.document, document.date, QString::number(document.days_overdue));
}

QString ImportantEvents::build_text(const QVector<UpcomingEvent> &events, const QVector<ExpiredDocument> &expired,
                                    const QStringList &fuel_lines)
{
    // With nothing to report the text is empty, without even the heading, so a caller can test it
    // with isEmpty().
    if (events.isEmpty() && expired.isEmpty() && fuel_lines.isEmpty()) {
        return {};
    }
    QVector<UpcomingEvent> urgent;
    QVector<UpcomingEvent> soon;
    QVector<UpcomingEvent> other;
    for (const UpcomingEvent &event : events) {
        if (event.oil_status == OilStatus::overdue) {
            urgent.append(event);
        } else if (event.oil_status == OilStatus::soon) {
            soon.append(event);
        } else {
            // Whatever is neither overdue nor soon lands here, and each group keeps the order of
            // the incoming events.
            other.append(event);
        }
    }

    QString text = QStringLiteral("⚠️ ВАЖНЫЕ СОБЫТИЯ\n\n");
    const auto add_oil_section = [&text](const QString &heading, const QVector<UpcomingEvent> &section) {
        if (section.isEmpty()) {
            return;
        }
        text += heading + QLatin1Char('\n');
        for (const UpcomingEvent &event : section) {
            text += QStringLiteral("• ") + subject_of(event) + QStringLiteral(": ") +
                    event.extra_info.value_or(QString()) + QLatin1Char('\n');
        }
        // The section closes with its own blank line, so what follows an oil section needs no
        // separator.
        text += QLatin1Char('\n');
    };
    add_oil_section(QStringLiteral("🔴 СРОЧНАЯ ЗАМЕНА МАСЛА:"), urgent);
    add_oil_section(QStringLiteral("🟠 СКОРО ЗАМЕНА МАСЛА:"), soon);
    if (!other.isEmpty()) {
        text += QStringLiteral("📅 ПРОЧИЕ СОБЫТИЯ (7 дней):\n");
        for (const UpcomingEvent &event : other) {
            text += QStringLiteral("• ") + event.date + QStringLiteral(" - ") + event.description + QLatin1Char(' ') +
                    subject_of(event) + QLatin1Char('\n');
        }
    }
    if (!expired.isEmpty()) {
        // The blank line is needed just after the other events, which end with a single line
        // break. After the heading or an oil section one is already there, and a second would
        // leave a gap.
        if (!other.isEmpty()) {
            text += QLatin1Char('\n');
        }
        text += QStringLiteral("Просроченные документы:\n");
        for (const ExpiredDocument &document : expired) {
            text += expired_line(document) + QLatin1Char('\n');
        }
    }
    if (!fuel_lines.isEmpty()) {
        // The expired documents also end without a blank line, so either list before the fuel
        // lines calls for one.
        if (!other.isEmpty() || !expired.isEmpty()) {
            text += QLatin1Char('\n');
        }
        for (const QString &line : fuel_lines) {
            text += line + QLatin1Char('\n');
        }
    }
    return text;
}
