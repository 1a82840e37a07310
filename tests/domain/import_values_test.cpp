/*
 * Checks how cells of an imported sheet become amounts, dates and plates, and how the date format
 * and decimal symbol are detected from samples. A reading carries either a value or an error text,
 * and the tests look at both. Tables of expected results come first. After them the amount, date
 * and rouble sign readers are run side by side with regular expressions over many odd texts, and
 * the two must agree. A change to the accepted amounts or dates therefore has to be made in the
 * patterns as well as in the tables.
 */
#include "domain/import_values.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

namespace {

using import_values::DateFormat;
using import_values::DateSense;

// The decimal symbol is given by the caller and not guessed per cell: "1.5" is refused under a
// comma instead of being read as 1.5 or 15. Spaces, no-break spaces and apostrophes between digits
// are dropped, and a currency word or sign at the end is allowed.
TEST(ImportValuesTest, AmountsAsSpreadsheetsWriteThem)
{
    const QString nbsp(QChar(0x00A0));
    const struct
    {
        QString text;
        QChar decimal;
        double value; // < 0: not an amount
    } cases[] = {
        {QStringLiteral("15 000,50 ₽"), u',', 15000.50},
        {QStringLiteral("15") + nbsp + QStringLiteral("000,50"), u',', 15000.50},
        {QStringLiteral("15") + QChar(0x202F) + QStringLiteral("000,5 руб."), u',', 15000.50},
        {QStringLiteral("1'234'567.89"), u'.', 1234567.89},
        {QStringLiteral("700 р."), u',', 700.0},
        {QStringLiteral(" 42 "), u'.', 42.0},
        {QStringLiteral("0,07"), u',', 0.07},
        {QStringLiteral("1.5"), u',', -1}, // the other decimal symbol
        {QStringLiteral("1,5"), u'.', -1},
        // Commas between thousands when "." is the decimal symbol.
        {QStringLiteral("1,234.50"), u'.', 1234.50},
        {QStringLiteral("12,345,678.9"), u'.', 12345678.9},
        {QStringLiteral("1,234"), u'.', 1234.0},
        {QStringLiteral("1,23.50"), u'.', -1},    // no group of three
        {QStringLiteral("1234,567.8"), u'.', -1}, // a first group of four
        {QStringLiteral("1,234,50"), u',', -1},
        {QStringLiteral("1 234,567"), u',', -1}, // three decimals
        {QStringLiteral("12 руб 50"), u',', -1},
        {QStringLiteral("١٢٣"), u',', -1}, // digits of another script
        {QStringLiteral("abc"), u',', -1},
        {QString(), u',', -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto reading = import_values::read_amount(c.text, c.decimal);
        // Any negative value marks a refusal, so this table can't expect a negative amount. Those
        // are covered by the comparison with the patterns.
        if (c.value < 0) {
            EXPECT_FALSE(reading.value);
            EXPECT_FALSE(reading.error.isEmpty());
        } else {
            ASSERT_TRUE(reading.value) << reading.error.toStdString();
            EXPECT_EQ(*reading.value, c.value); // exact to the kopeck, no drift
        }
    }
}

// Both bounds are themselves allowed: 0,01 and 10 000 000,00 pass, and one kopeck more is refused
// with a message that names the amount and the limits.
TEST(ImportValuesTest, AmountBoundsAreTheFormsOnes)
{
    EXPECT_TRUE(import_values::read_amount_in(QStringLiteral("0,01"), u',', 0.01, 10000000.0).value);
    EXPECT_TRUE(import_values::read_amount_in(QStringLiteral("10 000 000,00"), u',', 0.01, 10000000.0).value);
    const auto above = import_values::read_amount_in(QStringLiteral("10 000 000,01"), u',', 0.01, 10000000.0);
    EXPECT_FALSE(above.value);
    EXPECT_EQ(above.error,
              QStringLiteral("сумма 10 000 000,01 ₽ вне пределов 0,01 ₽ – 10 000 000,00 ₽"));
    // "-5" is a well-formed amount, so it is the lower bound that refuses it, not the reader.
    EXPECT_FALSE(import_values::read_amount_in(QStringLiteral("-5"), u',', 0.01, 10000000.0).value);
}

// Day and month may have one digit, but the text must fit the chosen format as a whole: a time
// after the date is an error, and so is a dotted date read as iso.
TEST(ImportValuesTest, DatesInEachFormatAndDaysThatDoNotExist)
{
    const struct
    {
        QString text;
        DateFormat format;
        QDate date; // invalid: no date
    } cases[] = {
        {QStringLiteral("21.12.2026"), DateFormat::day_month_year, QDate(2026, 12, 21)},
        {QStringLiteral("1.2.2026"), DateFormat::day_month_year, QDate(2026, 2, 1)},
        {QStringLiteral("21.12.26"), DateFormat::day_month_short_year, QDate(2026, 12, 21)},
        {QStringLiteral("2026-12-21"), DateFormat::iso, QDate(2026, 12, 21)},
        {QStringLiteral("21/12/2026"), DateFormat::slashed, QDate(2026, 12, 21)},
        {QStringLiteral("29.02.2024"), DateFormat::day_month_year, QDate(2024, 2, 29)},
        {QStringLiteral("29.02.2026"), DateFormat::day_month_year, QDate()},
        {QStringLiteral("31.02.2026"), DateFormat::day_month_year, QDate()},
        {QStringLiteral("2026-13-01"), DateFormat::iso, QDate()},
        {QStringLiteral("21.12.2026"), DateFormat::iso, QDate()},
        {QStringLiteral("21.12.2026 10:00"), DateFormat::day_month_year, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto reading = import_values::read_date(c.text, c.format);
        // A missing value is turned into an invalid date so that one comparison serves both
        // outcomes. The next check then ties the error to it: a text is set exactly when there is
        // no date.
        EXPECT_EQ(reading.value.value_or(QDate()), c.date);
        EXPECT_EQ(reading.error.isEmpty(), c.date.isValid());
    }
    // The text has the right shape but names no real day, so the message says that and doesn't
    // complain about the format.
    EXPECT_EQ(import_values::read_date(QStringLiteral("31.02.2026"), DateFormat::day_month_year).error,
              QStringLiteral("такой даты нет: 31.02.2026"));
}

// One sample that fits no format, such as "x", doesn't stop the detection. Without samples the
// result is day_month_year.
TEST(ImportValuesTest, DetectionFollowsTheSamples)
{
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("2026-01-05"), QStringLiteral("2026-01-06")}),
              DateFormat::iso);
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("05/01/2026"), QStringLiteral("x")}),
              DateFormat::slashed);
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("05.01.26")}), DateFormat::day_month_short_year);
    EXPECT_EQ(import_values::detect_date_format({}), DateFormat::day_month_year);

    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("1000"), QStringLiteral("12.5")}), u'.');
    // With one sample for each symbol the comma is chosen. It is also the answer when no sample
    // shows decimals, as in the next check.
    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("12.5"), QStringLiteral("1 000,50 ₽")}), u',');
    // "21.12.2026" is a date, not a number with decimals.
    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("21.12.2026"), QStringLiteral("1000")}), u',');
}

// With DateSense::any the century nearest to today wins: from 2027, 76 is 49 years ahead as 2076
// but 51 years back as 1976. With not_future the latest date that isn't after today wins, so
// 05.01.27 stays in 2027 and 06.01.27 goes back to 1927. 29.02.00 exists since 2000 was a leap
// year; 29.02.01 exists in no century.
TEST(ImportValuesTest, TwoDigitYearsTakeTheCenturyTheFieldMeans)
{
    // Passed to the reader below, so the chosen centuries don't change as real time goes on.
    const QDate today(2027, 1, 5);
    const struct
    {
        QString text;
        DateSense sense;
        QDate date;
    } cases[] = {
        {QStringLiteral("20.12.26"), DateSense::any, QDate(2026, 12, 20)},
        {QStringLiteral("01.03.30"), DateSense::any, QDate(2030, 3, 1)},         // an expiry a few years on
        {QStringLiteral("01.03.76"), DateSense::any, QDate(2076, 3, 1)},         // nearer than 1976
        {QStringLiteral("01.03.78"), DateSense::any, QDate(1978, 3, 1)},         // nearer than 2078
        {QStringLiteral("30.06.75"), DateSense::not_future, QDate(1975, 6, 30)}, // a birth date
        {QStringLiteral("05.01.27"), DateSense::not_future, QDate(2027, 1, 5)},  // hired today
        {QStringLiteral("06.01.27"), DateSense::not_future, QDate(1927, 1, 6)},  // never tomorrow
        {QStringLiteral("01.05.20"), DateSense::not_future, QDate(2020, 5, 1)},
        {QStringLiteral("29.02.00"), DateSense::any, QDate(2000, 2, 29)},
        {QStringLiteral("29.02.01"), DateSense::any, QDate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto reading = import_values::read_date(c.text, DateFormat::day_month_short_year, c.sense, today);
        EXPECT_EQ(reading.value.value_or(QDate()), c.date) << reading.error.toStdString();
    }
}

// Both end years belong to the range. The dates refused here do exist in the calendar, so the
// error must name the year range and not claim that there is no such date.
TEST(ImportValuesTest, YearsOutsideTheProgramsRangeAreErrors)
{
    const struct
    {
        QString text;
        DateFormat format;
        bool read;
    } cases[] = {
        {QStringLiteral("01.01.1900"), DateFormat::day_month_year, true},
        {QStringLiteral("31.12.2100"), DateFormat::day_month_year, true},
        {QStringLiteral("31.12.1899"), DateFormat::day_month_year, false},
        {QStringLiteral("01.01.2101"), DateFormat::day_month_year, false},
        {QStringLiteral("0001-01-01"), DateFormat::iso, false},
        {QStringLiteral("9999-12-31"), DateFormat::iso, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto reading = import_values::read_date(c.text, c.format);
        EXPECT_EQ(reading.value.has_value(), c.read);
        if (!c.read) {
            EXPECT_TRUE(reading.error.contains(QStringLiteral("год вне пределов 1900–2100")))
                << reading.error.toStdString();
        }
    }
}

// Windows-1251 has no rouble sign, so a sheet saved in it may hold "?" instead. Only a "?" at the
// end and after a digit is turned back, with one space put before the sign: "500?" becomes "500
// ₽", while "что?" stays a question.
TEST(ImportValuesTest, QuestionMarkOfA1251SheetAndPlatesAsTheFormStoresThem)
{
    const struct
    {
        QString text;
        QString amount_text; // after rouble_sign_of_1251
    } amounts[] = {
        {QStringLiteral("101 920,13 ?"), QStringLiteral("101 920,13 ₽")},
        {QStringLiteral("500?"), QStringLiteral("500 ₽")},
        {QStringLiteral("что?"), QStringLiteral("что?")},
        {QStringLiteral("?"), QStringLiteral("?")},
    };
    for (const auto &c : amounts) {
        EXPECT_EQ(import_values::rouble_sign_of_1251(c.text), c.amount_text);
    }
    // The two steps in the order an import needs them: "?" is no currency sign to read_amount, so
    // the sign has to be restored first. A failed read would show up as 0.
    EXPECT_EQ(import_values::read_amount(import_values::rouble_sign_of_1251(QStringLiteral("101 920,13 ?")), u',')
                  .value.value_or(0),
              101920.13);

    const struct
    {
        QString text;
        // Spaces, no-break ones included, are removed and letters become capitals. The alphabet is
        // kept: a plate typed in Latin letters stays Latin, so it doesn't equal the Cyrillic plate
        // that looks the same.
        QString plate;
    } plates[] = {
        {QStringLiteral("А 123 ВС 77"), QStringLiteral("А123ВС77")},
        {QStringLiteral("а123вс77"), QStringLiteral("А123ВС77")},
        {QStringLiteral(" a123bc 777 "), QStringLiteral("A123BC777")},
        {QStringLiteral("А") + QChar(0x00A0) + QStringLiteral("123ВС77"), QStringLiteral("А123ВС77")},
    };
    for (const auto &c : plates) {
        EXPECT_EQ(import_values::plate_as_stored(c.text), c.plate) << c.text.toStdString();
    }
}

// The readers as patterns, the way they were first written: the hand-written
// scanners must accept, refuse and read exactly as these do.
namespace reference {

// Ordinary, no-break, narrow no-break and thin spaces, and the straight and curly apostrophes. A
// tab or a line break isn't among them and stays in the number, which then fits no pattern unless
// it is a line break at the very end.
bool is_group_separator(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009) || c == u'\'' ||
           c == QChar(0x2019);
}

// The currency goes first, while it is still at the end of the trimmed text, and only once: "700 ₽
// ₽" keeps a sign and is refused later. Separators are then dropped wherever they stand, without a
// check of the grouping, so "- 5" turns into "-5".
QString bare_number(QString text)
{
    text = text.trimmed();
    static const QRegularExpression currency(QStringLiteral("\\s*(₽|руб\\.?|р\\.?)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    text.remove(currency);
    QString bare;
    for (const QChar c : text) {
        if (!is_group_separator(c)) {
            bare.append(c);
        }
    }
    return bare;
}

// The value, or the first words of the reason.
QString read_amount(const QString &text, QChar decimal_symbol)
{
    // A text of nothing but spaces or a currency, such as " ₽ ", is empty by now and counts as an
    // empty cell, not as a malformed amount.
    QString bare = bare_number(text);
    if (bare.isEmpty()) {
        return QStringLiteral("пусто");
    }
    static const QRegularExpression comma_number(QStringLiteral("^-?[0-9]+(,[0-9]+)?$"));
    static const QRegularExpression point_number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // One to three digits, then groups of exactly three: "12,345,678.9" fits, "1,23.50" and
    // "1234,567.8" don't. It is tried only when the point is the decimal symbol, since otherwise a
    // comma has to mean decimals.
    static const QRegularExpression comma_groups(QStringLiteral("^-?[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]+)?$"));
    const QRegularExpression &shape = decimal_symbol == u',' ? comma_number : point_number;
    // "$" also matches before a final line break. In "5\n'" the apostrophe is dropped after the
    // trimming, which leaves "5\n", and that still fits the shape.
    QRegularExpressionMatch match = shape.match(bare);
    if (!match.hasMatch() && decimal_symbol == u'.' && comma_groups.match(bare).hasMatch()) {
        bare.remove(u',');
        // Matched again because group 1 must hold the decimals for the length check below; in
        // comma_groups the first group is a block of thousands. "1,234.50" becomes "1234.50" with
        // ".50" captured.
        match = shape.match(bare);
    }
    if (!match.hasMatch()) {
        return QStringLiteral("«%1» — не сумма (десятичный знак «%2»)").arg(text.trimmed(), decimal_symbol);
    }
    // The length includes the decimal symbol: ",50" is 3 and passes, ",567" is 4 and is refused.
    // Without decimals the group is empty and its length is 0.
    if (match.capturedLength(1) > 3) {
        return QStringLiteral("в сумме «%1» больше двух знаков после запятой").arg(text.trimmed());
    }
    QString c_number = bare;
    c_number.replace(u',', u'.');
    bool ok = false;
    const double value = c_number.toDouble(&ok);
    // Digits alone don't guarantee a usable number: 400 nines fit the pattern but lie beyond the
    // range of a double.
    if (!ok || !std::isfinite(value)) {
        return QStringLiteral("«%1» — не сумма").arg(text.trimmed());
    }
    // Gives the double closest to the written kopecks. 0.29 * 100 comes out slightly below 29;
    // rounding and dividing bring back 0.29.
    const double rounded = std::round(value * 100.0) / 100.0;
    // Seventeen significant digits tell any two doubles apart, so equal strings mean equal values.
    // The mark for the sign bit makes -0 differ from 0, which a comparison with == would not.
    return QString::number(rounded, 'g', 17) + (std::signbit(rounded) ? QStringLiteral(" -") : QString());
}

QString rouble_sign_of_1251(const QString &text)
{
    static const QRegularExpression question_after_number(QStringLiteral("([0-9])\\s*\\?\\s*$"));
    QString result = text;
    return result.replace(question_after_number, QStringLiteral("\\1 ₽"));
}

} // namespace reference

// Must format a value just as reference::read_amount does, the sign mark included, or equal
// amounts would look different. A refusal gives the whole error text, so the reasons are compared
// word for word too.
QString amount_outcome(const QString &text, QChar decimal_symbol)
{
    const auto reading = import_values::read_amount(text, decimal_symbol);
    if (!reading.value) {
        return reading.error;
    }
    return QString::number(*reading.value, 'g', 17) + (std::signbit(*reading.value) ? QStringLiteral(" -") : QString());
}

TEST(ImportValuesTest, AmountScannerReadsAsThePatterns)
{
    const QString nbsp(QChar(0x00A0));
    const QString narrow(QChar(0x202F));
    const QStringList texts{
        QStringLiteral("15 000,50 ₽"),
        QStringLiteral("15") + nbsp + QStringLiteral("000,50"),
        QStringLiteral("15") + narrow + QStringLiteral("000,5 руб."),
        QStringLiteral("1'234'567.89"),
        QStringLiteral("1’234,5"),
        QStringLiteral("1") + QChar(0x2009) + QStringLiteral("234"),
        QStringLiteral("700 р."),
        QStringLiteral("700р"),
        QStringLiteral("700 Р."),
        QStringLiteral("700 РУБ"),
        QStringLiteral("700 Руб."),
        QStringLiteral("700\tруб"),
        QStringLiteral("700") + nbsp + QStringLiteral("₽"),
        QStringLiteral("700₽"),
        QStringLiteral("700 ₽ ₽"),
        QStringLiteral("700 р.р."),
        QStringLiteral("700 руб.."),
        QStringLiteral("700 уб"),
        QStringLiteral("700 б."),
        QStringLiteral("700."),
        QStringLiteral("₽"),
        QStringLiteral("руб."),
        QStringLiteral("р"),
        QStringLiteral(" ₽ "),
        QStringLiteral(" 42 "),
        QStringLiteral("0,07"),
        QStringLiteral("1.5"),
        QStringLiteral("1,5"),
        QStringLiteral("1,234.50"),
        QStringLiteral("12,345,678.9"),
        QStringLiteral("1,234"),
        QStringLiteral("1,23.50"),
        QStringLiteral("1234,567.8"),
        QStringLiteral("1,234,50"),
        QStringLiteral(",234"),
        QStringLiteral("1,"),
        QStringLiteral("1,,234"),
        QStringLiteral("-1,234.5"),
        QStringLiteral("1 234,567"),
        QStringLiteral("1,234.567"),
        QStringLiteral("12 руб 50"),
        QStringLiteral("١٢٣"),
        QStringLiteral("abc"),
        QString(),
        QStringLiteral("   "),
        nbsp,
        QStringLiteral("-"),
        QStringLiteral("-5"),
        QStringLiteral("-0"),
        QStringLiteral("-0,00"),
        QStringLiteral("+5"),
        QStringLiteral("--5"),
        QStringLiteral("5-"),
        QStringLiteral("- 5"),
        QStringLiteral(",5"),
        QStringLiteral(".5"),
        QStringLiteral("5,"),
        QStringLiteral("5."),
        QStringLiteral("5,5,5"),
        QStringLiteral("1e5"),
        QStringLiteral("0x10"),
        QStringLiteral("5\n'"),
        QStringLiteral("5\n"),
        QStringLiteral("5\n5"),
        QStringLiteral("5 \n ₽"),
        QStringLiteral("0,1"),
        QStringLiteral("0,29"),
        QStringLiteral("1,005"),
        QStringLiteral("9999999999999,99"),
        QStringLiteral("99999999999999,99"),
        QStringLiteral("123456789012345678"),
        QStringLiteral("00000000000000000012,5"),
        QString(400, u'9'),
        QStringLiteral("10 000 000,01"),
        QStringLiteral("5 ?"),
        QStringLiteral("5?"),
        QStringLiteral("?"),
        QStringLiteral("５"),
    };
    for (const QString &text : texts) {
        // Each text is read under both symbols, since the same one may be fine under one and
        // refused under the other: "1,234" is 1234 with a point and has too many decimals with a
        // comma.
        for (const QChar decimal : {QChar(u','), QChar(u'.')}) {
            EXPECT_EQ(amount_outcome(text, decimal), reference::read_amount(text, decimal))
                << text.toStdString() << " with " << QString(decimal).toStdString();
        }
        EXPECT_EQ(import_values::rouble_sign_of_1251(text), reference::rouble_sign_of_1251(text)) << text.toStdString();
    }
    for (const QString &text : {QStringLiteral("15 000,50?"), QStringLiteral("15 000,50 ? "), QStringLiteral("5 ??"),
                                QStringLiteral("a ?"), QStringLiteral("5\t?\n")}) {
        EXPECT_EQ(import_values::rouble_sign_of_1251(text), reference::rouble_sign_of_1251(text)) << text.toStdString();
    }
}

TEST(ImportValuesTest, DateScannerReadsAsThePatterns)
{
    // Day and month take one or two digits, the year a fixed number, and the anchors refuse
    // anything more, as in "21.12.20266". [0-9] leaves out digits of other scripts, such as the
    // full-width one in the list.
    static const QRegularExpression dotted(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    static const QRegularExpression dotted_short(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{2})$"));
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})$"));
    static const QRegularExpression slashed(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QStringList texts{
        QStringLiteral("21.12.2026"),  QStringLiteral("1.2.2026"),    QStringLiteral("01.02.26"),
        QStringLiteral("2026-12-21"),  QStringLiteral("2026-1-2"),    QStringLiteral("21/12/2026"),
        QStringLiteral("21.12.20266"), QStringLiteral("121.12.2026"), QStringLiteral("21.12.202"),
        QStringLiteral("21..2026"),    QStringLiteral(".12.2026"),    QStringLiteral("21.12."),
        QStringLiteral("21-12-2026"),  QStringLiteral("2026-12-21 "), QStringLiteral(" 21.12.2026"),
        QStringLiteral("21.12.2026x"), QStringLiteral("２1.12.2026"), QStringLiteral("21.12.26.1"),
        QStringLiteral("2026/12/21"),  QStringLiteral("31.02.2026"),  QStringLiteral("1.1.1899"),
        QStringLiteral("1.1.2101"),    QStringLiteral("0.0.0000"),    QStringLiteral("21,12,2026"),
        QStringLiteral("2026-12-211"), QStringLiteral("20261-12-21"), QStringLiteral("abc"),
    };
    using import_values::DateFormat;
    for (const QString &text : texts) {
        for (const DateFormat format : import_values::date_formats()) {
            // The last branch takes whatever is left, so a format added to date_formats() would be
            // matched against the slashed pattern until it gets a branch here.
            const QRegularExpression &pattern = format == DateFormat::day_month_year         ? dotted
                                                : format == DateFormat::day_month_short_year ? dotted_short
                                                : format == DateFormat::iso                  ? iso
                                                                                             : slashed;
            const auto reading = import_values::read_date(text, format);
            // Trimmed because the reader is expected to allow blanks around a date: " 21.12.2026"
            // has the right shape.
            const bool shaped = pattern.match(text.trimmed()).hasMatch();
            // A refusal for the shape is told from others by its wording. 31.02.2026 and 1.1.1899
            // are refused as well, but for the day and the year, so they count as shaped.
            // Rewording that message means changing these two texts.
            const bool refused_shape = !reading.value && reading.error.startsWith(QStringLiteral("дата «")) &&
                                       reading.error.contains(QStringLiteral("не в формате"));
            EXPECT_EQ(shaped, !refused_shape) << text.toStdString() << " as " << int(format);
            // A two-digit year is left out because the pattern captures 26 where the date holds
            // 2026; the choice of century has its own test.
            if (reading.value && format != DateFormat::day_month_short_year) {
                const QRegularExpressionMatch match = pattern.match(text.trimmed());
                // The iso pattern captures year, month, day and the others day, month, year, so
                // groups 1 and 3 trade places while the month is group 2 in both.
                const bool year_first = format == DateFormat::iso;
                EXPECT_EQ(reading.value->year(), match.captured(year_first ? 1 : 3).toInt()) << text.toStdString();
                EXPECT_EQ(reading.value->month(), match.captured(2).toInt()) << text.toStdString();
                EXPECT_EQ(reading.value->day(), match.captured(year_first ? 3 : 1).toInt()) << text.toStdString();
            }
        }
    }
}

} // namespace
