#include "domain/import_values.h"

#include <gtest/gtest.h>

namespace {

using import_values::DateFormat;
using import_values::DateSense;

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
        if (c.value < 0) {
            EXPECT_FALSE(reading.value);
            EXPECT_FALSE(reading.error.isEmpty());
        } else {
            ASSERT_TRUE(reading.value) << reading.error.toStdString();
            EXPECT_EQ(*reading.value, c.value); // exact to the kopeck, no drift
        }
    }
}

TEST(ImportValuesTest, AmountBoundsAreTheFormsOnes)
{
    EXPECT_TRUE(import_values::read_amount_in(QStringLiteral("0,01"), u',', 0.01, 10000000.0).value);
    EXPECT_TRUE(import_values::read_amount_in(QStringLiteral("10 000 000,00"), u',', 0.01, 10000000.0).value);
    const auto above = import_values::read_amount_in(QStringLiteral("10 000 000,01"), u',', 0.01, 10000000.0);
    EXPECT_FALSE(above.value);
    EXPECT_EQ(above.error,
              QStringLiteral("сумма 10 000 000,01 ₽ вне пределов 0,01 ₽ – 10 000 000,00 ₽"));
    EXPECT_FALSE(import_values::read_amount_in(QStringLiteral("-5"), u',', 0.01, 10000000.0).value);
}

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
        EXPECT_EQ(reading.value.value_or(QDate()), c.date);
        EXPECT_EQ(reading.error.isEmpty(), c.date.isValid());
    }
    EXPECT_EQ(import_values::read_date(QStringLiteral("31.02.2026"), DateFormat::day_month_year).error,
              QStringLiteral("такой даты нет: 31.02.2026"));
}

TEST(ImportValuesTest, DetectionFollowsTheSamples)
{
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("2026-01-05"), QStringLiteral("2026-01-06")}),
              DateFormat::iso);
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("05/01/2026"), QStringLiteral("x")}),
              DateFormat::slashed);
    EXPECT_EQ(import_values::detect_date_format({QStringLiteral("05.01.26")}), DateFormat::day_month_short_year);
    EXPECT_EQ(import_values::detect_date_format({}), DateFormat::day_month_year);

    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("1000"), QStringLiteral("12.5")}), u'.');
    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("12.5"), QStringLiteral("1 000,50 ₽")}), u',');
    // "21.12.2026" is a date, not a number with decimals.
    EXPECT_EQ(import_values::detect_decimal_symbol({QStringLiteral("21.12.2026"), QStringLiteral("1000")}), u',');
}

TEST(ImportValuesTest, TwoDigitYearsTakeTheCenturyTheFieldMeans)
{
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
    EXPECT_EQ(import_values::read_amount(import_values::rouble_sign_of_1251(QStringLiteral("101 920,13 ?")), u',')
                  .value.value_or(0),
              101920.13);

    const struct
    {
        QString text;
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

} // namespace
