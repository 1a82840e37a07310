#include "domain/input_rules.h"
#include "fuzz_support.h"

#include <QVector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::for_each_text(data, size, [](const QString &text) {
        if (!is_valid_license_plate_text(text)) {
            FUZZ_CHECK(!is_valid_license_plate_text(text + QStringLiteral("А1")));
            return;
        }
        // Nothing a plate cannot carry: no space, punctuation, symbol or control character; a lone
        // surrogate reads as U+FFFD, which is refused.
        for (const QChar c : text) {
            FUZZ_CHECK(!c.isSpace() && !c.isPunct() && !c.isSymbol() && c.category() != QChar::Other_Control);
        }
        for (const uint code_point : text.toUcs4()) {
            FUZZ_CHECK(code_point != QChar::ReplacementCharacter);
            FUZZ_CHECK(QChar::isLetter(code_point) || QChar::isDigit(code_point));
        }
        // Appending a plate-like tail keeps it acceptable: there is no length bound.
        FUZZ_CHECK(is_valid_license_plate_text(text + QStringLiteral("А123ВС77")));
    });
    return 0;
}
