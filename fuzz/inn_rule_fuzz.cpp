/*
 * Checks the INN rule against an independent model: text must be accepted exactly when it is made
 * of ASCII digits and has at most 12 characters, so empty text must pass.
 */
#include "domain/input_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::for_each_text(data, size, [](const QString &text) {
        const bool accepted = is_valid_inn_text(text);
        bool only_digits = true;
        for (const QChar c : text) {
            only_digits = only_digits && fuzz::is_ascii_digit(c);
        }
        FUZZ_CHECK(accepted == (only_digits && text.size() <= 12));
        if (accepted) {
            fuzz::for_some_prefixes(text, [](const QString &prefix) { FUZZ_CHECK(is_valid_inn_text(prefix)); });
        }
    });
    return 0;
}
