/*
 * Checks the VIN rule from the accepting side: accepted text must have at most 17 characters,
 * digits or Latin letters without I, O and Q, and must still pass when cut to a prefix. Refused
 * text is not examined further.
 */
#include "domain/input_rules.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString vin_letters = QStringLiteral("ABCDEFGHJKLMNPRSTUVWXYZ");
    fuzz::for_each_text(data, size, [](const QString &text) {
        const bool accepted = is_valid_vin_text(text);
        if (!accepted) {
            return;
        }
        FUZZ_CHECK(text.size() <= 17);
        for (const QChar c : text) {
            FUZZ_CHECK(c.unicode() < 0x80);
            FUZZ_CHECK(fuzz::is_ascii_digit(c) || vin_letters.contains(c.toUpper()));
        }
        // The case of the letters never matters (accepted text is ASCII, so the case maps are plain).
        FUZZ_CHECK(is_valid_vin_text(text.toUpper()));
        FUZZ_CHECK(is_valid_vin_text(text.toLower()));
        fuzz::for_some_prefixes(text, [](const QString &prefix) { FUZZ_CHECK(is_valid_vin_text(prefix)); });
        // A full VIN must refuse even a valid digit as its eighteenth character.
        if (text.size() == 17) {
            FUZZ_CHECK(!is_valid_vin_text(text + QStringLiteral("1")));
        }
    });
    return 0;
}
