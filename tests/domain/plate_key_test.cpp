/*
 * Checks that plates typed in Cyrillic, Latin or a mix give equal keys when they look the same,
 * whatever the case or outer spaces.
 */
#include "domain/plate_key.h"

#include <gtest/gtest.h>

namespace {

TEST(PlateKeyTest, CaseAndLatinLookAlikesMakeNoOtherPlate)
{
    const QString cyrillic = QStringLiteral("А123ВС77");
    struct Case
    {
        QString typed;
        bool same;
    };
    const Case cases[] = {
        {QStringLiteral("А123ВС77"), true},   {QStringLiteral("а123вс77"), true},
        {QStringLiteral("A123BC77"), true},   // all Latin
        {QStringLiteral("a123bc77"), true},   // Latin, small
        {QStringLiteral("A123ВC77"), true},   // mixed
        {QStringLiteral(" А123ВС77 "), true}, // spaces around
        {QStringLiteral("А123ВС78"), false},  {QStringLiteral("Б123ВС77"), false},
        {QStringLiteral("D123BC77"), false}, // no Cyrillic look-alike
    };
    for (const Case &c : cases) {
        // Both sides pass through plate_key, so this loop proves only which plates are equal, not
        // how a key is spelled.
        EXPECT_EQ(plate_key(c.typed) == plate_key(cyrillic), c.same) << c.typed.toStdString();
    }
    // All twelve look-alikes.
    EXPECT_EQ(plate_key(QStringLiteral("ABEKMHOPCTYX abekmhopctyx")),
              QStringLiteral("АВЕКМНОРСТУХ АВЕКМНОРСТУХ").trimmed());
    // Fixes the spelling of the key itself: capital Cyrillic letters.
    EXPECT_EQ(plate_key(QStringLiteral("ABEKMHOPCTYX")), QStringLiteral("АВЕКМНОРСТУХ"));
}

} // namespace
