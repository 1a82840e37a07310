#include "domain/formatters.h"
#include "fuzz_support.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace {
// Every finite amount: digits grouped in threes, a comma and exactly two decimals, the rouble sign.
void check_finite(double amount, const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]{1,3}( [0-9]{3})*,[0-9]{2} ₽$"));
    FUZZ_CHECK(shape.match(text).hasMatch());
    FUZZ_CHECK(text.startsWith(QLatin1Char('-')) == (amount < 0));

    // The same digits as printf gives in the C locale (the fuzzer never sets another), which rounds the
    // exact binary value half-to-even.
    char expected[400];
    std::snprintf(expected, sizeof(expected), "%.2f", std::fabs(amount));
    QString digits = text;
    digits.remove(QLatin1Char(' ')).remove(QStringLiteral("₽")).remove(QLatin1Char('-'));
    digits.replace(QLatin1Char(','), QLatin1Char('.'));
    FUZZ_CHECK(digits == QString::fromLatin1(expected));
}

void check_amount(double amount)
{
    const QString text = format_currency(amount);
    FUZZ_CHECK(text.endsWith(QStringLiteral(" ₽")));
    FUZZ_CHECK(format_currency(QVariant(amount)) == text);
    if (std::isnan(amount)) {
        FUZZ_CHECK(text == QStringLiteral("0,00 ₽"));
    } else if (std::isinf(amount)) {
        FUZZ_CHECK(text == (amount < 0 ? QStringLiteral("-∞ ₽") : QStringLiteral("∞ ₽")));
    } else {
        check_finite(amount, text);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check_amount(fuzz::read_value<double>(data, size));
    // Amounts near the cent ties, where rounding goes wrong most easily.
    const auto whole = static_cast<double>(fuzz::read_value<int32_t>(data, size));
    check_amount(whole / 1000.0);
    check_amount(whole / 200.0);
    check_amount(-whole / 8.0);

    const auto integer = fuzz::read_value<qlonglong>(data, size);
    FUZZ_CHECK(format_currency(QVariant(integer)) == format_currency(static_cast<double>(integer)));

    // Stored text: a number that reads as one, anything else as no amount.
    fuzz::for_each_text(data, size, [](const QString &text) {
        const QString shown = format_currency(QVariant(text));
        FUZZ_CHECK(shown.endsWith(QStringLiteral(" ₽")));
        bool ok = false;
        const double number = text.toDouble(&ok);
        FUZZ_CHECK(shown == format_currency(ok ? number : 0.0));
    });
    return 0;
}
