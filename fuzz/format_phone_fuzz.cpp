/*
 * Checks format_phone on the fuzzer's bytes, read both as UTF-8 and as UTF-16. The ASCII digits of
 * the input predict the result: ten of them, or eleven starting with 7 or 8, must give the +7
 * shape, and other text must come back unchanged.
 */
#include "domain/formatters.h"
#include "fuzz_support.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QRegularExpression russian(QStringLiteral("^\\+7 \\([0-9]{3}\\) [0-9]{3}-[0-9]{2}-[0-9]{2}$"));
    fuzz::for_each_text(data, size, [](const QString &phone) {
        const QString shown = format_phone(phone);
        FUZZ_CHECK(shown == format_phone(QVariant(phone)));
        if (phone.isEmpty()) {
            FUZZ_CHECK(shown.isEmpty());
            return;
        }
        QString digits;
        for (const QChar c : phone) {
            if (fuzz::is_ascii_digit(c)) {
                digits.append(c);
            }
        }
        const bool with_country =
            digits.size() == 11 && (digits.startsWith(QLatin1Char('7')) || digits.startsWith(QLatin1Char('8')));
        // Ten digits have no country code, so they pass whatever their first digit is.
        if (!with_country && digits.size() != 10) {
            FUZZ_CHECK(shown == phone);
            return;
        }
        FUZZ_CHECK(russian.match(shown).hasMatch());
        // The ten digits after the country code are the last ten typed, in order.
        QString shown_digits;
        // Skipping the two characters "+7" keeps the country digit out, which leaves exactly ten
        // to compare.
        for (const QChar c : shown.mid(2)) {
            if (fuzz::is_ascii_digit(c)) {
                shown_digits.append(c);
            }
        }
        FUZZ_CHECK(shown_digits == digits.right(10));
        // Formatting is stable: a formatted number formats to itself.
        FUZZ_CHECK(format_phone(shown) == shown);
    });
    return 0;
}
