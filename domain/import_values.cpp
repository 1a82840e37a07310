#include "domain/import_values.h"

#include "domain/formatters.h"
#include "domain/input_limits.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace import_values {

namespace {

const QString no_value_text = QStringLiteral("пусто");

// Thousands separators spreadsheet programs put into numbers.
bool is_group_separator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\'' ||
           c == QChar(0x2019);
}

// The amount without its currency mark and the separators between groups.
QString bare_number(QString text)
{
    text = text.trimmed();
    static const QRegularExpression currency(QStringLiteral("\\s*(₽|руб\\.?|р\\.?)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    text.remove(currency);
    QString bare;
    bare.reserve(text.size());
    for (const QChar c : text) {
        if (!is_group_separator(c)) {
            bare.append(c);
        }
    }
    return bare;
}

} // namespace

const QVector<DateFormat> &date_formats()
{
    static const QVector<DateFormat> formats{DateFormat::day_month_year, DateFormat::day_month_short_year,
                                             DateFormat::iso, DateFormat::slashed};
    return formats;
}

QString date_format_pattern(DateFormat format)
{
    switch (format) {
    case DateFormat::day_month_year:
        return QStringLiteral("dd.MM.yyyy");
    case DateFormat::day_month_short_year:
        return QStringLiteral("dd.MM.yy");
    case DateFormat::iso:
        return QStringLiteral("yyyy-MM-dd");
    case DateFormat::slashed:
        return QStringLiteral("dd/MM/yyyy");
    }
    return {};
}

Reading<QDate> read_date(const QString &text, DateFormat format, DateSense sense, const QDate &today)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return {std::nullopt, no_value_text};
    }
    // Digits are ASCII only: QRegularExpression's \d would take any script's.
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    static const QRegularExpression dotted_short(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{2})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    static const QRegularExpression slashed(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));

    int day = 0;
    int month = 0;
    int year = 0;
    QRegularExpressionMatch match;
    switch (format) {
    case DateFormat::day_month_year:
        match = dotted.match(trimmed);
        break;
    case DateFormat::day_month_short_year:
        match = dotted_short.match(trimmed);
        break;
    case DateFormat::iso:
        match = iso.match(trimmed);
        break;
    case DateFormat::slashed:
        match = slashed.match(trimmed);
        break;
    }
    if (!match.hasMatch()) {
        return {std::nullopt, QStringLiteral("дата «%1» не в формате %2").arg(trimmed, date_format_pattern(format))};
    }
    if (format == DateFormat::iso) {
        year = match.captured(1).toInt();
        month = match.captured(2).toInt();
        day = match.captured(3).toInt();
    } else {
        day = match.captured(1).toInt();
        month = match.captured(2).toInt();
        year = match.captured(3).toInt();
    }
    if (format == DateFormat::day_month_short_year) {
        std::optional<QDate> best;
        for (const int century : {1900, 2000, 2100}) {
            const QDate candidate(century + year, month, day);
            if (!candidate.isValid() || candidate.year() > input_limits::date_year_max) {
                continue;
            }
            const bool fits = sense == DateSense::any || candidate <= today;
            const bool nearer =
                !best || std::abs(today.daysTo(candidate)) < std::abs(today.daysTo(*best)) || sense != DateSense::any;
            if (fits && nearer) {
                best = candidate;
            }
        }
        if (!best) {
            return {std::nullopt, QStringLiteral("такой даты нет: %1").arg(trimmed)};
        }
        return {best, {}};
    }
    if (year < input_limits::date_year_min || year > input_limits::date_year_max) {
        return {std::nullopt, QStringLiteral("дата «%1»: год вне пределов %2–%3")
                                  .arg(trimmed)
                                  .arg(input_limits::date_year_min)
                                  .arg(input_limits::date_year_max)};
    }
    const QDate date(year, month, day);
    if (!date.isValid()) {
        return {std::nullopt, QStringLiteral("такой даты нет: %1").arg(trimmed)};
    }
    return {date, {}};
}

Reading<double> read_amount(const QString &text, QChar decimal_symbol)
{
    QString bare = bare_number(text);
    if (bare.isEmpty()) {
        return {std::nullopt, no_value_text};
    }
    static const QRegularExpression comma_number(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    static const QRegularExpression point_number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Commas between groups of three, as an English-language sheet writes thousands.
    static const QRegularExpression comma_groups(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?$"));
    const QRegularExpression &shape = decimal_symbol == u',' ? comma_number : point_number;
    QRegularExpressionMatch match = shape.match(bare);
    if (!match.hasMatch() && decimal_symbol == u'.' && comma_groups.match(bare).hasMatch()) {
        bare.remove(u',');
        match = shape.match(bare);
    }
    if (!match.hasMatch()) {
        return {std::nullopt,
                QStringLiteral("«%1» — не сумма (десятичный знак «%2»)").arg(text.trimmed(), decimal_symbol)};
    }
    if (match.capturedLength(1) > 3) {
        return {std::nullopt, QStringLiteral("в сумме «%1» больше двух знаков после запятой").arg(text.trimmed())};
    }
    QString c_number = bare;
    c_number.replace(u',', u'.');
    bool ok = false;
    const double value = c_number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return {std::nullopt, QStringLiteral("«%1» — не сумма").arg(text.trimmed())};
    }
    // Whole kopecks, as the form's two-decimal field holds them.
    return {std::round(value * 100.0) / 100.0, {}};
}

Reading<double> read_amount_in(const QString &text, QChar decimal_symbol, double minimum, double maximum)
{
    Reading<double> reading = read_amount(text, decimal_symbol);
    if (reading.value && (*reading.value < minimum || *reading.value > maximum)) {
        return {std::nullopt,
                QStringLiteral("сумма %1 вне пределов %2 – %3")
                    .arg(format_currency(*reading.value), format_currency(minimum), format_currency(maximum))};
    }
    return reading;
}

QString rouble_sign_of_1251(const QString &text)
{
    static const QRegularExpression question_after_number(QStringLiteral("([0-9])\\s*\\?\\s*$"));
    QString result = text;
    return result.replace(question_after_number, QStringLiteral("\\1 ₽"));
}

QString plate_as_stored(const QString &text)
{
    QString plate;
    for (const QChar c : text) {
        if (!c.isSpace() && !is_group_separator(c)) {
            plate.append(c);
        }
    }
    return plate.toUpper();
}

Reading<qint64> read_whole(const QString &text, qint64 minimum, qint64 maximum)
{
    const QString bare = bare_number(text);
    if (bare.isEmpty()) {
        return {std::nullopt, no_value_text};
    }
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]{1,15}$"));
    if (!whole.match(bare).hasMatch()) {
        return {std::nullopt, QStringLiteral("«%1» — не целое число").arg(text.trimmed())};
    }
    const qint64 value = bare.toLongLong();
    if (value < minimum || value > maximum) {
        return {std::nullopt, QStringLiteral("число %1 вне пределов %2 – %3").arg(value).arg(minimum).arg(maximum)};
    }
    return {value, {}};
}

DateFormat detect_date_format(const QStringList &samples)
{
    DateFormat best = DateFormat::day_month_year;
    int best_count = 0;
    for (const DateFormat format : date_formats()) {
        int count = 0;
        for (const QString &sample : samples) {
            if (read_date(sample, format).value) {
                ++count;
            }
        }
        if (count > best_count) {
            best = format;
            best_count = count;
        }
    }
    return best;
}

QChar detect_decimal_symbol(const QStringList &samples)
{
    static const QRegularExpression comma_decimals(QStringLiteral("[0-9],[0-9]{1,2}(\\s*(₽|руб\\.?|р\\.?))?$"));
    static const QRegularExpression point_decimals(QStringLiteral("[0-9]\\.[0-9]{1,2}(\\s*(₽|руб\\.?|р\\.?))?$"));
    bool point_seen = false;
    for (const QString &sample : samples) {
        const QString trimmed = sample.trimmed();
        if (comma_decimals.match(trimmed).hasMatch()) {
            return u',';
        }
        point_seen = point_seen || point_decimals.match(trimmed).hasMatch();
    }
    return point_seen ? u'.' : u',';
}

} // namespace import_values
