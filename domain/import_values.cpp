/*
 * Turns the text of one cell into a date, an amount in roubles or a whole number, and hands back
 * either the value or a Russian message that names the trouble. The two detect functions look over
 * sample cells and pick the date format and the decimal symbol, which the readers then take as
 * arguments. An amount passes through trimming, the cut of a closing currency mark, the removal of
 * group separators and a hand-written scan that adds it up in kopecks. Nothing is kept between
 * calls but constant tables and patterns.
 */
#include "domain/import_values.h"

#include "domain/formatters.h"
#include "domain/input_limits.h"

#include <QRegularExpression>
#include <QVarLengthArray>

#include <cmath>
#include <cstdlib>

namespace import_values {

namespace {

// The message for a cell with nothing to read, shared by the date, amount and whole number
// readers.
const QString no_value_text = QStringLiteral("пусто");

// Thousands separators spreadsheet programs put into numbers.
bool is_group_separator(QChar c)
{
    // The comma is left out on purpose: it may be the decimal symbol, so amount_shape() judges it
    // by its place among the digits.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\'' ||
           c == QChar(0x2019);
}

// The amount without its currency mark and the separators between groups.
QString bare_number(QString text)
{
    // Trimming comes first because the currency pattern is anchored to the end of the text. "1 500
    // руб. " becomes "1500".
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

// The blanks a pattern's \s takes (ASCII only, as QRegularExpression has it).
bool is_pattern_space(QChar c)
{
    const ushort u = c.unicode();
    return u == u' ' || (u >= 9 && u <= 13);
}

bool is_ascii_digit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Whether `c` is the Cyrillic letter of the two cases.
bool is_letter(QChar c, ushort lower, ushort upper)
{
    return c.unicode() == lower || c.unicode() == upper;
}

// The length of trimmed text without a closing "₽", "руб.", "руб", "р." or
// "р" (any case) and the blanks before it.
int length_without_currency(const QChar *text, int length)
{
    // -1 means that no mark was found. 0 is a real result: a cell holding just "₽" is cut to
    // nothing, and read_amount() then reports it as empty.
    int cut = -1;
    if (length >= 1 && text[length - 1].unicode() == 0x20BD) {
        cut = length - 1;
    } else {
        // The point is skipped only to look for letters before it. In "15." no letter is found, so
        // the point stays in the text and the number is refused later.
        const int end = length >= 1 && text[length - 1] == u'.' ? length - 1 : length;
        if (end >= 3 && is_letter(text[end - 1], 0x0431, 0x0411) && is_letter(text[end - 2], 0x0443, 0x0423) &&
            is_letter(text[end - 3], 0x0440, 0x0420)) {
            cut = end - 3;
        } else if (end >= 1 && is_letter(text[end - 1], 0x0440, 0x0420)) {
            cut = end - 1;
        }
    }
    if (cut < 0) {
        return length;
    }
    while (cut > 0 && is_pattern_space(text[cut - 1])) {
        --cut;
    }
    return cut;
}

// The digits of an amount as read: a sign, the whole part without its
// separators and up to all the decimals.
struct AmountShape
{
    // Stays false on every early return of amount_shape(); the other members may then be half
    // filled and must not be used.
    bool matches = false;
    bool negative = false;
    int decimals = 0;
    // Counts the digits of the whole part, leading zeros included, but not the decimals.
    int digits = 0;
    quint64 kopecks = 0; // exact while digits <= 13 and decimals <= 2
};

// `bare` against -?[0-9]+(<decimal>[0-9]+)?, and with "." as the decimal
// symbol also against -?[0-9]{1,3}(,[0-9]{3})+(\.[0-9]+)?.
AmountShape amount_shape(const char16_t *bare, int length, QChar decimal_symbol)
{
    AmountShape shape;
    // A pattern's $ also matches before a closing line break.
    if (length > 0 && bare[length - 1] == u'\n') {
        --length;
    }
    int at = 0;
    if (at < length && bare[at] == u'-') {
        shape.negative = true;
        ++at;
    }
    quint64 whole = 0;
    const auto take_digit = [&](char16_t c) {
        ++shape.digits;
        // Digits past the fifteenth are counted but not added, so the sum cannot overflow. The
        // caller sees the count and reads such long numbers another way.
        if (shape.digits <= 15) {
            whole = whole * 10 + static_cast<quint64>(c - u'0');
        }
    };
    const int whole_start = at;
    int run = 0;    // digits since the start or the last comma
    int groups = 0; // commas between groups
    bool grouped_ok = true;
    while (at < length) {
        const char16_t c = bare[at];
        if (c >= u'0' && c <= u'9') {
            take_digit(c);
            ++run;
        } else if (c == u',' && decimal_symbol == u'.') {
            // A comma closes a group: the first may have one to three digits, each later one
            // exactly three. "1,234,567" passes, while "1234,567" fails at its first comma.
            if ((groups == 0 && (run < 1 || run > 3)) || (groups > 0 && run != 3)) {
                grouped_ok = false;
            }
            ++groups;
            run = 0;
        } else {
            break;
        }
        ++at;
    }
    // No digits at all, as in "-", or a comma with nothing after it, as in "1,".
    if (at == whole_start || run == 0) {
        return shape;
    }
    // The last group has no comma after it to trigger the check in the loop, so it is tested here:
    // "12,34" ends with a run of two and is refused.
    if (groups > 0 && (!grouped_ok || run != 3)) {
        return shape;
    }
    quint64 fraction = 0;
    if (at < length) {
        if (bare[at] != decimal_symbol.unicode()) {
            return shape;
        }
        ++at;
        const int fraction_start = at;
        while (at < length && bare[at] >= u'0' && bare[at] <= u'9') {
            // Every decimal is counted though only two are added up, which lets read_amount() tell
            // "1,234" with too many decimals from text that is no amount.
            ++shape.decimals;
            if (shape.decimals <= 2) {
                fraction = fraction * 10 + static_cast<quint64>(bare[at] - u'0');
            }
            ++at;
        }
        if (at == fraction_start || at != length) {
            return shape;
        }
    }
    shape.matches = true;
    // A single decimal stands for tens of kopecks: "5,5" gives a fraction of 5, made 50, and 550
    // kopecks in all.
    if (shape.decimals == 1) {
        fraction *= 10;
    }
    shape.kopecks = whole * 100 + fraction;
    return shape;
}

} // namespace

const QVector<DateFormat> &date_formats()
{
    // The order matters beyond display: detect_date_format() settles a tie in favour of the
    // earlier format.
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
    int day = 0;
    int month = 0;
    int year = 0;
    // Read by hand as ^([0-9]{1,2})\.([0-9]{1,2})\.([0-9]{4})$ and the like
    // would: digits are ASCII only.
    int parts[3] = {0, 0, 0};
    const bool year_first = format == DateFormat::iso;
    // The year must have exactly this many digits. Under the short format "21.12.2026" has "20"
    // taken as its year, and the leftover "26" makes the text fail, so the two dotted formats
    // never accept the same text.
    const int year_digits = format == DateFormat::day_month_short_year ? 2 : 4;
    const QChar separator = format == DateFormat::iso ? u'-' : format == DateFormat::slashed ? u'/' : u'.';
    bool matches = true;
    int at = 0;
    const int length = static_cast<int>(trimmed.size());
    for (int part = 0; part < 3 && matches; ++part) {
        const bool is_year = year_first ? part == 0 : part == 2;
        const int most = is_year ? year_digits : 2;
        const int least = is_year ? year_digits : 1;
        int digits = 0;
        while (at < length && digits < most && is_ascii_digit(trimmed.at(at))) {
            parts[part] = parts[part] * 10 + (trimmed.at(at).unicode() - u'0');
            ++digits;
            ++at;
        }
        if (digits < least) {
            matches = false;
        } else if (part < 2) {
            // The separator must follow at once, so a third digit in a day or month is refused
            // here. Stepping past the end on a failure does no harm, as the loop then stops.
            matches = at < length && trimmed.at(at) == separator;
            ++at;
        }
    }
    if (!matches || at != length) {
        return {std::nullopt, QStringLiteral("дата «%1» не в формате %2").arg(trimmed, date_format_pattern(format))};
    }
    if (year_first) {
        year = parts[0];
        month = parts[1];
        day = parts[2];
    } else {
        day = parts[0];
        month = parts[1];
        year = parts[2];
    }
    if (format == DateFormat::day_month_short_year) {
        std::optional<QDate> best;
        // Centuries are tried in rising order, and a day missing from one of them is passed over:
        // "29.02.00" exists in 2000 but not in 1900 or 2100.
        for (const int century : {1900, 2000, 2100}) {
            const QDate candidate(century + year, month, day);
            if (!candidate.isValid() || candidate.year() > input_limits::date_year_max) {
                continue;
            }
            const bool fits = sense == DateSense::any || candidate <= today;
            // For DateSense::any a candidate wins only by being strictly nearer to today.
            // Otherwise each later one that fits replaces the last, which leaves the latest day
            // not after today. With today in mid-2026, "01.01.30" is 2030 in the first case and
            // 1930 in the second.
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
    // Checked before the day itself, so that a year outside the bounds gets its own message.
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
    // Read by hand, as the patterns of bare_number() and the shapes above
    // read it: no pattern run nor copy of the text per cell.
    const QString trimmed = text.trimmed();
    const int length = length_without_currency(trimmed.constData(), static_cast<int>(trimmed.size()));
    QVarLengthArray<char16_t, 64> bare;
    for (int index = 0; index < length; ++index) {
        const QChar c = trimmed.at(index);
        if (!is_group_separator(c)) {
            bare.append(static_cast<char16_t>(c.unicode()));
        }
    }
    if (bare.isEmpty()) {
        return {std::nullopt, no_value_text};
    }
    const AmountShape shape = amount_shape(bare.constData(), static_cast<int>(bare.size()), decimal_symbol);
    if (!shape.matches) {
        return {std::nullopt, QStringLiteral("«%1» — не сумма (десятичный знак «%2»)").arg(trimmed, decimal_symbol)};
    }
    if (shape.decimals > 2) {
        return {std::nullopt, QStringLiteral("в сумме «%1» больше двух знаков после запятой").arg(trimmed)};
    }
    // Thirteen digits and two decimals make at most fifteen digits of kopecks, which a double
    // holds exactly, so the single division is the only rounding. "15 000,50" is 1500050 kopecks
    // and gives 15000.5.
    if (shape.digits <= 13) {
        // Exactly what rounding the read number to kopecks gives.
        const double value = static_cast<double>(shape.kopecks) / 100.0;
        return {shape.negative ? -value : value, {}};
    }
    QString c_number;
    for (const char16_t c : bare) {
        if (c != u',' || decimal_symbol == u',') {
            c_number.append(QChar(c == u',' ? u'.' : c));
        }
    }
    bool ok = false;
    const double value = c_number.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return {std::nullopt, QStringLiteral("«%1» — не сумма").arg(trimmed)};
    }
    // Whole kopecks, as the form's two-decimal field holds them.
    return {std::round(value * 100.0) / 100.0, {}};
}

Reading<double> read_amount_in(const QString &text, QChar decimal_symbol, double minimum, double maximum)
{
    Reading<double> reading = read_amount(text, decimal_symbol);
    // Both bounds are themselves allowed. A text that could not be read skips this test and keeps
    // the message from read_amount().
    if (reading.value && (*reading.value < minimum || *reading.value > maximum)) {
        return {std::nullopt,
                QStringLiteral("сумма %1 вне пределов %2 – %3")
                    .arg(format_currency(*reading.value), format_currency(minimum), format_currency(maximum))};
    }
    return reading;
}

QString rouble_sign_of_1251(const QString &text)
{
    // As ([0-9])\s*\?\s*$ replaced by "\1 ₽", read from the end.
    int at = static_cast<int>(text.size());
    while (at > 0 && is_pattern_space(text.at(at - 1))) {
        --at;
    }
    if (at == 0 || text.at(at - 1) != u'?') {
        return text;
    }
    --at;
    while (at > 0 && is_pattern_space(text.at(at - 1))) {
        --at;
    }
    if (at == 0 || !is_ascii_digit(text.at(at - 1))) {
        return text;
    }
    return text.left(at) + QStringLiteral(" ₽");
}

QString plate_as_stored(const QString &text)
{
    QString plate;
    for (const QChar c : text) {
        // Apostrophes go as well as blanks, but hyphens and other signs stay. Letters change only
        // in case, so a Latin "A" and a Cyrillic "А" still make different plates.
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
    // Fifteen digits at most, so toLongLong() cannot overflow. A comma is no separator here:
    // "1,234" is refused, but "1 234" is read as 1234.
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
            // Only whether a day was read counts, so the default sense and today's date do not
            // affect the choice. Blank samples count for no format.
            if (read_date(sample, format).value) {
                ++count;
            }
        }
        // Strictly greater, so the earlier format keeps a tie, and with no match at all the
        // initial day_month_year stands.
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
            // One sample with a decimal comma decides at once, whatever points were seen before
            // it. "1,234" proves nothing, having three digits after the comma, and "1,234.50"
            // counts for the point.
            return u',';
        }
        point_seen = point_seen || point_decimals.match(trimmed).hasMatch();
    }
    return point_seen ? u'.' : u',';
}

} // namespace import_values
