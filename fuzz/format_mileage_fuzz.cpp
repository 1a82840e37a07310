/*
 * Feeds format_mileage doubles, integers and stored texts made from the fuzzer's bytes, and aborts
 * on the first broken invariant. Doubles go through check_real, which compares the shown digits
 * with the nearest whole number, while integers are compared digit by digit as text. Each read
 * starts at the same first byte, so one input drives all the cases.
 */
#include "domain/formatters.h"
#include "fuzz_support.h"

#include <QRegularExpression>

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {
const QRegularExpression &grouped_shape()
{
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]{1,3}( [0-9]{3})*$"));
    return shape;
}

QByteArray ungrouped(const QString &text)
{
    return QString(text).remove(QLatin1Char(' ')).toLatin1();
}

void check_real(double value)
{
    const QString text = format_mileage(QVariant(value));
    if (std::isnan(value)) {
        FUZZ_CHECK(text.isEmpty());
        return;
    }
    // Infinities have to leave before the shape test, which admits only digits, spaces and a
    // minus.
    if (std::isinf(value)) {
        FUZZ_CHECK(text == (value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞")));
        return;
    }
    FUZZ_CHECK(grouped_shape().match(text).hasMatch());
    // A value such as -0.3 rounds to negative zero, and its sign must not show.
    FUZZ_CHECK(text != QStringLiteral("-0"));
    // The digits are those of the nearest whole number, an exact half going to the even one. The text of a
    // whole double reads back exactly.
    std::fesetround(FE_TONEAREST);
    const double expected = std::nearbyint(value);
    const double shown = std::strtod(ungrouped(text).constData(), nullptr);
    FUZZ_CHECK(shown == expected);
    FUZZ_CHECK(std::fabs(value - shown) <= 0.5);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    check_real(fuzz::read_value<double>(data, size));
    const auto whole = static_cast<double>(fuzz::read_value<int32_t>(data, size));
    // Halves give exact ties: 5 / 2.0 is 2.5 and must show as 2, the even neighbour.
    check_real(whole / 2.0);
    check_real(whole / 10.0);

    // Whole numbers are written exactly, however large.
    const auto integer = fuzz::read_value<qlonglong>(data, size);
    const QString text = format_mileage(QVariant(integer));
    FUZZ_CHECK(grouped_shape().match(text).hasMatch());
    // Compared as text, because a double cannot hold every integer beyond 2^53.
    FUZZ_CHECK(ungrouped(text) == QByteArray::number(integer));
    const auto unsigned_integer = fuzz::read_value<qulonglong>(data, size);
    FUZZ_CHECK(ungrouped(format_mileage(QVariant(unsigned_integer))) == QByteArray::number(unsigned_integer));

    fuzz::for_each_text(data, size, [](const QString &stored) {
        const QString shown = format_mileage(QVariant(stored));
        bool ok = false;
        const double number = stored.toDouble(&ok);
        // Stored text must show just as the number it reads as, and text that is no number must
        // show as nothing.
        FUZZ_CHECK(shown == (ok ? format_mileage(QVariant(number)) : QString()));
    });
    return 0;
}
