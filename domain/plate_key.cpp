/*
 * Builds the form of a plate used for comparison, swapping Latin look-alikes for Cyrillic letters.
 */
#include "domain/plate_key.h"

QString plate_key(const QString &plate)
{
    // Latin capital, then the Cyrillic capital it cannot be told from.
    static const struct
    {
        char16_t latin;
        char16_t cyrillic;
    } look_alikes[] = {
        {u'A', u'А'}, {u'B', u'В'}, {u'E', u'Е'}, {u'K', u'К'}, {u'M', u'М'}, {u'H', u'Н'},
        {u'O', u'О'}, {u'P', u'Р'}, {u'C', u'С'}, {u'T', u'Т'}, {u'Y', u'У'}, {u'X', u'Х'},
    };
    // Capitals have to come first, since the table lists only those: "a" turns into "A" and only
    // then matches a pair.
    QString key = plate.trimmed().toUpper();
    for (QChar &letter : key) {
        for (const auto &pair : look_alikes) {
            if (letter.unicode() == pair.latin) {
                letter = QChar(pair.cyrillic);
                break;
            }
        }
    }
    return key;
}
