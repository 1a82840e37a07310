/*
 * Checks the texts produced for money, mileage, phone numbers and rentability, mostly through
 * tables of input and expected output. Inputs are QVariants, so the tables also cover null values,
 * text and numbers of several types. The main concerns are rounding on the exact binary value,
 * grouping with spaces, the treatment of input that is no number, and independence from the
 * process locale.
 */
#include "domain/formatters.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <clocale>
#include <limits>
#include <vector>

namespace {
struct FormatCase
{
    QVariant input;
    QString expected;
};

// Takes the formatter as a function pointer, so one loop serves the currency, mileage and phone
// tables. The input is printed on failure, as the table rows have no names.
void expect_all(const std::vector<FormatCase> &cases, QString (*format)(const QVariant &))
{
    for (const auto &c : cases) {
        EXPECT_EQ(format(c.input), c.expected) << "input: " << c.input.toString().toStdString();
    }
}

// Appends the currency sign: rub("12,50") gives "12,50 ₽". The text is decoded as UTF-8 because
// some callers pass "∞".
QString rub(const char *text)
{
    return QString::fromUtf8(text) + QStringLiteral(" ₽");
}
} // namespace

// Rounding can add a digit and with it a group: 999999.999 must come out as 1 000 000,00, not as
// 999 999 followed by a carried fraction.
TEST(FormatCurrencyTest, WritesTwoRoundedDecimalsGroupedWithSpaces)
{
    expect_all(
        {
            {QVariant(), rub("0,00")},
            {QVariant(0), rub("0,00")},
            {QVariant(qlonglong(0)), rub("0,00")},
            {QVariant(12.5), rub("12,50")},
            {QVariant(1234), rub("1 234,00")},
            {QVariant(1234.5), rub("1 234,50")},
            {QVariant(999999), rub("999 999,00")},
            {QVariant(999999.999), rub("1 000 000,00")},
            {QVariant(qlonglong(1000000)), rub("1 000 000,00")},
            {QVariant(-1234567.891), rub("-1 234 567,89")},
            {QVariant(-999.0), rub("-999,00")},
            {QVariant(-1000.0), rub("-1 000,00")},
            // Exact ties go to the even digit.
            {QVariant(123456789.125), rub("123 456 789,12")},
            {QVariant(0.125), rub("0,12")},
            {QVariant(0.375), rub("0,38")},
            // The double nearest 2.675 lies below the half, that of 999.995 above it.
            {QVariant(2.675), rub("2,67")},
            {QVariant(999.995), rub("1 000,00")},
            // The sign stays on a negative amount that rounds to zero.
            {QVariant(-0.001), rub("-0,00")},
            {QVariant(-0.005), rub("-0,01")},
            // No abbreviation of large amounts.
            {QVariant(1e15), rub("1 000 000 000 000 000,00")},
        },
        format_currency);
}

// Null text, words and NaN all read as 0,00, while numeric text is converted. A true negative zero
// loses its sign, unlike -0.001, which the test above expects as -0,00.
TEST(FormatCurrencyTest, TreatsNoNumberAsZeroAndNegativeZeroAsZero)
{
    expect_all(
        {
            {QVariant(QString()), rub("0,00")},
            {QVariant(QStringLiteral("abc")), rub("0,00")},
            {QVariant(QStringLiteral("1234.5")), rub("1 234,50")},
            {QVariant(-0.0), rub("0,00")},
            {QVariant(std::numeric_limits<double>::quiet_NaN()), rub("0,00")},
            {QVariant(std::numeric_limits<double>::infinity()), rub("∞")},
            {QVariant(-std::numeric_limits<double>::infinity()), rub("-∞")},
        },
        format_currency);
    // Called with a plain double instead of a prepared QVariant, with the same result as in the
    // table above.
    EXPECT_EQ(format_currency(2.675), rub("2,67"));
}

// The largest double has 309 digits before the decimal comma, so this would show a buffer that is
// too short or a switch to exponent notation.
TEST(FormatCurrencyTest, WritesEveryDigitOfTheLargestAmount)
{
    const QString text = format_currency(std::numeric_limits<double>::max());
    EXPECT_TRUE(text.startsWith(QStringLiteral("179 769 313 486 231 570 814 527")));
    EXPECT_TRUE(text.endsWith(rub(",00")));
}

TEST(FormatCurrencyTest, IgnoresTheLocaleOfTheProcess)
{
    // Qt sets the C locale from the environment; these write "," as the decimal point in printf.
    // scripts/install-deps.sh generates them: a missing one is a failure, not a pass.
    const QLocale saved_default;
    // A null second argument asks for the current setting without changing it.
    const char *saved = std::setlocale(LC_NUMERIC, nullptr);
    // Copied at once, because the C library may overwrite the returned string on the next
    // setlocale() call.
    const std::string saved_c_locale = saved ? saved : "C";
    // Qt's default locale is changed as well, so both sources of a locale differ from the plain
    // one during the checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const char *name : {"ru_RU.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        // setlocale() returns null if the locale is not installed. The failure recorded here is
        // not fatal, so the other locales are still tried and the restore at the end is reached.
        if (!std::setlocale(LC_NUMERIC, name)) {
            ADD_FAILURE() << "the C library has no locale " << name;
            continue;
        }
        // Confirms that the locale is really in force; otherwise the checks below would prove
        // nothing.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(format_currency(1234567.891), rub("1 234 567,89"));
        // Reading text is at risk too: with a decimal comma, a locale-aware parser would stop at
        // the point in "1234.5" and return 1234.
        EXPECT_EQ(format_currency(QVariant(QStringLiteral("1234.5"))), rub("1 234,50"));
        EXPECT_EQ(format_mileage(QVariant(1234567.0)), QStringLiteral("1 234 567"));
    }
    // Both settings belong to the whole process, so they are put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved_c_locale.c_str());
    QLocale::setDefault(saved_default);
}

// Ties go to the even number: 2.5 becomes 2 and 3.5 becomes 4. Missing or unreadable input gives
// an empty text rather than a zero, and -0.4 loses its sign, both unlike the currency format.
TEST(FormatMileageTest, RoundsToWholeKilometresGroupedWithSpaces)
{
    expect_all(
        {
            {QVariant(), QString()},
            {QVariant(0), QStringLiteral("0")},
            {QVariant(999), QStringLiteral("999")},
            {QVariant(1000), QStringLiteral("1 000")},
            {QVariant(qlonglong(150000)), QStringLiteral("150 000")},
            {QVariant(1000000), QStringLiteral("1 000 000")},
            {QVariant(qlonglong(12345678)), QStringLiteral("12 345 678")},
            {QVariant(1234.5), QStringLiteral("1 234")},
            {QVariant(2.5), QStringLiteral("2")},
            {QVariant(3.5), QStringLiteral("4")},
            {QVariant(2.5000001), QStringLiteral("3")},
            {QVariant(-1234.5), QStringLiteral("-1 234")},
            {QVariant(-0.4), QStringLiteral("0")},
            {QVariant(-0.0), QStringLiteral("0")},
            {QVariant(qlonglong(-100000)), QStringLiteral("-100 000")},
            // Whole numbers are written exactly, even beyond a double's precision.
            {QVariant(std::numeric_limits<qlonglong>::max()), QStringLiteral("9 223 372 036 854 775 807")},
            {QVariant(std::numeric_limits<qlonglong>::min()), QStringLiteral("-9 223 372 036 854 775 808")},
            {QVariant(std::numeric_limits<qulonglong>::max()), QStringLiteral("18 446 744 073 709 551 615")},
            {QVariant(QStringLiteral("150000")), QStringLiteral("150 000")},
            {QVariant(QStringLiteral("много")), QString()},
            {QVariant(std::numeric_limits<double>::quiet_NaN()), QString()},
        },
        format_mileage);
}

// What counts is the number of digits. Ten get +7 in front, eleven starting with 8 or 7 have that
// digit replaced by +7, and other input is returned unchanged, blanks included. So "+7 (916)
// 123-45-6" holds the ten digits 7916123456 and becomes +7 (791) 612-34-56.
TEST(FormatPhoneTest, WritesRussianNumbersInOneShapeAndLeavesOthersAsTyped)
{
    const QString standard = QStringLiteral("+7 (916) 123-45-67");
    expect_all(
        {
            {QVariant(), QString()},
            {QVariant(QString()), QString()},
            {QVariant(QStringLiteral("")), QString()},
            {QVariant(QStringLiteral("89161234567")), standard},
            {QVariant(QStringLiteral("8 (916) 123-45-67")), standard},
            {QVariant(QStringLiteral("+7 916 123 45 67")), standard},
            {QVariant(QStringLiteral("9161234567")), standard},
            {QVariant(QStringLiteral("(495) 123-45-67")), QStringLiteral("+7 (495) 123-45-67")},
            // Ten digits in all, the 7 counted among them.
            {QVariant(QStringLiteral("+7 (916) 123-45-6")), QStringLiteral("+7 (791) 612-34-56")},
            {QVariant(QStringLiteral("59161234567")), QStringLiteral("59161234567")},
            {QVariant(QStringLiteral("+380 44 123 4567")), QStringLiteral("+380 44 123 4567")},
            {QVariant(QStringLiteral("12345")), QStringLiteral("12345")},
            {QVariant(QStringLiteral("  тел. 12-34  ")), QStringLiteral("  тел. 12-34  ")},
            {QVariant(qlonglong(89161234567)), standard},
        },
        format_phone);
    EXPECT_EQ(format_phone(QStringLiteral("8-916-123-45-67")), standard);
}

// Rounding follows the stored double: 12.25 is an exact tie and goes to the even 12.2, 12.35 is
// stored slightly below the half and gives 12.3, and 0.05 slightly above it and gives 0.1. The
// decimal sign is a point here, not the comma used for money.
TEST(FormatRentabilityTest, TextReadsNoLocaleAndRoundsTheExactValue)
{
    const struct
    {
        double percent;
        const char *text;
    } cases[] = {
        {25.0, "25.0 %"}, {-100.0 / 3.0, "-33.3 %"}, {12.25, "12.2 %"},     {12.35, "12.3 %"}, {0.05, "0.1 %"},
        {0.0, "0.0 %"},   {99.95, "100.0 %"},        {1234.56, "1234.6 %"}, {-0.25, "-0.2 %"}, {100.0, "100.0 %"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(format_rentability(c.percent), QString::fromUtf8(c.text)) << c.percent;
    }
}
