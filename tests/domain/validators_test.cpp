/*
 * Checks which texts four input validators accept, table by table. Each validator test lists texts
 * with the expected verdict and hands them to expect_all, which calls validate() on a copy of each
 * text and then compares the state, the text and the cursor. The last test goes past the
 * QValidator classes to the plain is_valid functions and feeds them every beginning of an accepted
 * text.
 */
#include "domain/inn_validator.h"
#include "domain/input_rules.h"
#include "domain/license_plate_validator.h"
#include "domain/phone_validator.h"
#include "domain/vin_validator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// One table row: true asks for QValidator::Acceptable, false for QValidator::Invalid.
struct ValidatorCase
{
    QString text;
    bool acceptable;
};

// Makes a text from a code point too large for a single QChar. Above 0xFFFF the result holds two
// UTF-16 units, so its size() is 2: 0x1D400 becomes 0xD835 followed by 0xDC00.
QString from_ucs4(uint code_point)
{
    return QString::fromUcs4(&code_point, 1);
}

// Runs every case through the validator and checks that it neither edits the text nor moves the cursor,
// and never answers Intermediate.
void expect_all(const QValidator &validator, const std::vector<ValidatorCase> &cases)
{
    for (const auto &c : cases) {
        // validate() takes both arguments by non-const reference and could rewrite them, so c.text
        // stays untouched as the value to compare with.
        QString text = c.text;
        int pos = text.size();
        const QValidator::State state = validator.validate(text, pos);
        EXPECT_EQ(state, c.acceptable ? QValidator::Acceptable : QValidator::Invalid) << c.text.toStdString();
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(pos, c.text.size());
    }
}
} // namespace

TEST(PhoneValidatorTest, AllowsDigitsAndPhonePunctuationUpToElevenDigits)
{
    const PhoneValidator validator(nullptr);
    // Eleven is a limit on digits, not on length: "+7 (916) 123-45-67" has 18 characters but 1 + 3
    // + 3 + 2 + 2 = 11 digits. A twelfth digit is refused at the end, in front or in the middle.
    expect_all(validator, {
                              {QString(), true},
                              {QStringLiteral("+7 (916) 123-45-67"), true},
                              {QStringLiteral("+7 (916) 123-45-678"), false},
                              {QStringLiteral("1+7 (916) 123-45-67"), false},
                              {QStringLiteral("+7 (916) 1234-45-67"), false},
                              {QStringLiteral("+7 (916) 123-45-67а"), false},
                              {QStringLiteral("+7 (916) x23-45-67"), false},
                              {QStringLiteral("12345678901"), true},
                              {QStringLiteral("123456789012"), false},
                              // Punctuation is not counted and its place is not checked.
                              {QStringLiteral("++((--))  "), true},
                              {QStringLiteral("8"), true},
                              {QStringLiteral("8.916"), false},
                              {QStringLiteral("8\t916"), false},
                              {QStringLiteral("8/916"), false},
                              // Only ASCII digits: fullwidth and Arabic-Indic ones are refused.
                              {QStringLiteral("８９１６"), false},
                              {QStringLiteral("٨٩١٦"), false},
                          });
}

TEST(InnValidatorTest, AllowsOneToTwelveDigits)
{
    const InnValidator validator(nullptr);
    // No separator is let through, unlike in the phone table: "1234 567890" has only ten digits
    // and still fails. Short and empty texts pass, so acceptance does not mean that the number is
    // complete.
    expect_all(validator, {
                              {QString(), true},
                              {QStringLiteral("7"), true},
                              {QStringLiteral("77"), true},
                              {QStringLiteral("1234567890"), true},
                              {QStringLiteral("123456789012"), true},
                              {QStringLiteral("1234567890123"), false},
                              {QStringLiteral("1234 567890"), false},
                              {QStringLiteral("1234-567890"), false},
                              {QStringLiteral(" 77"), false},
                              {QStringLiteral("77a"), false},
                              {QStringLiteral("٧٧"), false},
                          });
}

TEST(LicensePlateValidatorTest, AllowsLettersOfAnyScriptAndDigits)
{
    const LicensePlateValidator validator(nullptr);
    // The verdict must come from whole code points, not single QChars: 0x1D400 arrives as 0xD835
    // and 0xDC00, and each of these without its partner is refused further down. Unlike the phone
    // and INN tables, this one accepts digits of other scripts.
    expect_all(validator, {
                              {QString(), true},
                              {QStringLiteral("А123ВС77"), true},
                              {QStringLiteral("А123ВС 77"), false},
                              {QStringLiteral("A123BC777"), true},
                              {QStringLiteral("а123вс77"), true},
                              {QStringLiteral("ΑΒΓ123"), true},
                              {QStringLiteral("А-123"), false},
                              {QStringLiteral("А123.ВС"), false},
                              {QStringLiteral("А123_ВС"), false},
                              {QString(200, QLatin1Char('A')), true},
                              {QStringLiteral("١٢٣"), true},
                              // A superscript is a number but no decimal digit.
                              {QStringLiteral("А²"), false},
                              // Outside the BMP by code point: a letter and a digit pass, an emoji does not.
                              {from_ucs4(0x1D400) + QStringLiteral("77"), true},
                              {from_ucs4(0x1D7CE), true},
                              {from_ucs4(0x1F69A), false},
                              // A lone surrogate is no letter.
                              {QStringLiteral("А") + QChar(0xD835), false},
                              {QChar(0xDC00) + QStringLiteral("А"), false},
                              // A combining mark is no letter on its own.
                              {QStringLiteral("И") + QChar(0x0306), false},
                          });
}

TEST(VinValidatorTest, AllowsSeventeenVinCharactersInEitherCase)
{
    const VinValidator validator(nullptr);
    // Seventeen characters pass and eighteen fail, while a shorter text such as "WVW" passes as
    // unfinished input. Upper-casing before the check would turn the long s into S and let it in.
    expect_all(validator, {
                              {QString(), true},
                              {QStringLiteral("1hgcm82633a004352"), true},
                              {QStringLiteral("1HGCM82633A004352"), true},
                              {QStringLiteral("1HGCM82633A0043521"), false},
                              {QStringLiteral("1hgcm82633a00435x"), true},
                              {QStringLiteral("WVW"), true},
                              {QStringLiteral("I"), false},
                              {QStringLiteral("i"), false},
                              {QStringLiteral("O"), false},
                              {QStringLiteral("o"), false},
                              {QStringLiteral("Q"), false},
                              {QStringLiteral("q"), false},
                              {QStringLiteral("WVW ZZZ"), false},
                              {QStringLiteral("WVW-ZZZ"), false},
                              // Look-alikes are not Latin: Cyrillic А, the long s whose capital is S, fullwidth A.
                              {QStringLiteral("WVА"), false},
                              {QStringLiteral("WVſ"), false},
                              {QStringLiteral("WVＡ"), false},
                          });
}

// A line edit drops a keystroke that makes its text Invalid. An accepted text can therefore be
// typed from left to right only if each shorter beginning passes as well; a rule demanding exactly
// twelve digits would block the first one.
TEST(InputRulesTest, EveryPrefixOfAnAcceptedTextIsAccepted)
{
    struct Rule
    {
        bool (*accepts)(const QString &);
        QString text;
    };
    // The phone, INN and VIN texts are as long as their rules allow (11 digits, 12 digits, 17
    // characters), so the loop reaches those limits.
    const std::vector<Rule> rules{
        {is_valid_phone_text, QStringLiteral("+7 (916) 123-45-67")},
        {is_valid_inn_text, QStringLiteral("123456789012")},
        {is_valid_license_plate_text, QStringLiteral("А123ВС77")},
        {is_valid_vin_text, QStringLiteral("1hgcm82633a004352")},
    };
    for (const auto &rule : rules) {
        // The bound is inclusive, so left() yields both the empty text and the whole one: 12
        // digits give 13 checks.
        for (int length = 0; length <= rule.text.size(); ++length) {
            EXPECT_TRUE(rule.accepts(rule.text.left(length))) << rule.text.left(length).toStdString();
        }
    }
}
