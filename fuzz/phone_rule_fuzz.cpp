#include "domain/input_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::for_each_text(data, size, [](const QString &text) {
        if (!is_valid_phone_text(text)) {
            // Once refused, nothing typed after it can make the text acceptable again.
            FUZZ_CHECK(!is_valid_phone_text(text + QStringLiteral("0")));
            return;
        }
        FUZZ_CHECK(fuzz::ascii_digit_count(text) <= 11);
        for (const QChar c : text) {
            FUZZ_CHECK(fuzz::is_ascii_digit(c) || QStringLiteral("+ -()").contains(c));
        }
        fuzz::for_some_prefixes(text, [](const QString &prefix) { FUZZ_CHECK(is_valid_phone_text(prefix)); });
        // Punctuation never counts towards the limit.
        FUZZ_CHECK(is_valid_phone_text(text + QStringLiteral("+ -()")));
    });
    return 0;
}
