/*
 * Checks how a stored, comma-separated category text is split into a list: by a table of exact
 * results, then by rules that hold for the pieces in general.
 */
#include "domain/category_list.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase
{
    const char *name;
    QString stored;
    QStringList expected;
};

// Empty pieces are kept, so a text without a comma, even a null one, gives one item and a lone
// comma gives two. Trimming removes tabs and line breaks at the ends but leaves inner spaces
// alone.
TEST(CategoryListTest, SplitsAtEveryCommaAndTrimsEachPiece)
{
    const std::vector<SplitCase> cases = {
        {"typical stored list",
         QStringLiteral("Наработка ТС, Аренда ТС,,Прочие доходы "),
         {QStringLiteral("Наработка ТС"), QStringLiteral("Аренда ТС"), QString(), QStringLiteral("Прочие доходы")}},
        {"empty text", QStringLiteral(""), {QString()}},
        {"null text", QString(), {QString()}},
        {"only blanks", QStringLiteral("  \t "), {QString()}},
        {"single item", QStringLiteral("НДС"), {QStringLiteral("НДС")}},
        {"lone comma", QStringLiteral(","), {QString(), QString()}},
        {"repeats kept",
         QStringLiteral("НДС,НДС, НДС"),
         {QStringLiteral("НДС"), QStringLiteral("НДС"), QStringLiteral("НДС")}},
        {"inner spaces kept",
         QStringLiteral("  Масла  и жидкости\t,\nЗапчасти"),
         {QStringLiteral("Масла  и жидкости"), QStringLiteral("Запчасти")}},
        {"trailing comma", QStringLiteral("Уголь,"), {QStringLiteral("Уголь"), QString()}},
    };
    for (const SplitCase &c : cases) {
        EXPECT_EQ(split_category_list(c.stored), c.expected) << c.name;
    }
}

TEST(CategoryListTest, PieceCountIsCommaCountPlusOne)
{
    // Six commas, so seven pieces: "a", "", "b", "", "", "c" and "". The adjacent and trailing
    // commas show that no empty piece is lost.
    const QString stored = QStringLiteral(" a ,, b,,,c, ");
    const QStringList items = split_category_list(stored);
    EXPECT_EQ(items.size(), stored.count(QLatin1Char(',')) + 1);
    for (const QString &item : items) {
        EXPECT_EQ(item, item.trimmed());
    }
}

} // namespace
