/*
 * Checks the small lookup types that stand between stored values and the Russian names on screen.
 * Category types are found by a text code in both directions, priorities by a number that arrives
 * as a QVariant, and statuses are plain texts without a separate code. The lists these types
 * return are compared whole, so their order counts as well as their contents. Values outside the
 * known set are tested too: an unknown category code is shown as it is, an unknown priority reads
 * as the lowest one.
 */
#include "domain/equipment_priority.h"
#include "domain/equipment_status.h"
#include "domain/infra_category_type.h"

#include <gtest/gtest.h>

#include <vector>

TEST(InfraCategoryTypeTest, MembersCarryTheirCodeAndName)
{
    struct Case
    {
        InfraCategoryType member;
        QString code;
        QString display_name;
    };
    const std::vector<Case> cases{
        {InfraCategoryType::PURCHASE, QStringLiteral("purchase"), QStringLiteral("Покупки на содержание ремонт")},
        {InfraCategoryType::SALARY, QStringLiteral("salary"), QStringLiteral("Зарплата сотрудников")},
        {InfraCategoryType::BUILDING, QStringLiteral("building"), QStringLiteral("Содержание зданий и территории")},
    };
    // Each row is checked from the member to its texts and from the code back to the member, so a
    // code swapped between two members fails here.
    for (const auto &c : cases) {
        EXPECT_EQ(c.member.code(), c.code);
        EXPECT_EQ(c.member.display_name(), c.display_name);
        EXPECT_EQ(InfraCategoryType::get_by_code(c.code), c.member);
        EXPECT_EQ(InfraCategoryType::get_display_name(c.code), c.display_name);
    }
}

TEST(InfraCategoryTypeTest, UnknownCodeHasNoMemberAndShowsItself)
{
    // Codes match exactly: neither a capital letter nor a leading space is forgiven. The caption
    // of the combo's first entry is no code either, so it finds no member.
    for (const QString &code : {QStringLiteral("other"), QString(), QStringLiteral("Purchase"),
                                QStringLiteral(" salary"), QStringLiteral("Все")}) {
        EXPECT_FALSE(InfraCategoryType::get_by_code(code).has_value()) << code.toStdString();
        EXPECT_EQ(InfraCategoryType::get_display_name(code), code);
    }
}

TEST(InfraCategoryTypeTest, ComboListStartsWithAllThenDeclarationOrder)
{
    // Each pair holds the code first and the name second. The leading entry has no code of its own
    // and carries its caption in both places.
    const QVector<std::pair<QString, QString>> expected{
        {QStringLiteral("Все"), QStringLiteral("Все")},
        {QStringLiteral("purchase"), QStringLiteral("Покупки на содержание ремонт")},
        {QStringLiteral("salary"), QStringLiteral("Зарплата сотрудников")},
        {QStringLiteral("building"), QStringLiteral("Содержание зданий и территории")},
    };
    EXPECT_EQ(InfraCategoryType::get_all_for_combo(), expected);
}

TEST(EquipmentPriorityTest, DisplayNameOfEveryStoredValue)
{
    struct Case
    {
        QVariant value;
        QString expected;
    };
    const QString high = QStringLiteral("Высокий");
    const QString medium = QStringLiteral("Средний");
    const QString low = QStringLiteral("Низкий");
    // The number may come as int, qlonglong or double, but it has to equal a known one: 1.5 is not
    // cut down to 1. Text is not converted, so "1" falls to the low priority just as a null value
    // does.
    const std::vector<Case> cases{
        {QVariant(1), high},
        {QVariant(qlonglong(2)), medium},
        {QVariant(3), low},
        {QVariant(1.0), high}, // a REAL column value
        {QVariant(0), low},
        {QVariant(4), low},
        {QVariant(-1), low},
        {QVariant(1.5), low},
        {QVariant(), low},
        {QVariant(QStringLiteral("1")), low},
        {QVariant(QStringLiteral("Высокий")), low},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(EquipmentPriority::get_display_name(c.value), c.expected) << c.value.toString().toStdString();
    }
}

TEST(EquipmentPriorityTest, ListsValuesAndNamesInDeclarationOrder)
{
    const QVector<std::pair<int, QString>> expected{
        {1, QStringLiteral("Высокий")}, {2, QStringLiteral("Средний")}, {3, QStringLiteral("Низкий")}};
    EXPECT_EQ(EquipmentPriority::get_all(), expected);
    // Smaller numbers mean higher priority, from 1 for high to 3 for low.
    EXPECT_EQ(EquipmentPriority::HIGH.priority_value(), 1);
    EXPECT_EQ(EquipmentPriority::LOW.display_name(), QStringLiteral("Низкий"));
}

TEST(EquipmentStatusTest, ListsTheStatusTextsInDeclarationOrder)
{
    const QStringList expected{QStringLiteral("Требуется"), QStringLiteral("В процессе"), QStringLiteral("Закуплено")};
    EXPECT_EQ(EquipmentStatus::get_all(), expected);
    // Ties each named member to its place in the list, so reordering the texts without the members
    // is noticed.
    EXPECT_EQ(EquipmentStatus::REQUIRED.value(), expected.at(0));
    EXPECT_EQ(EquipmentStatus::IN_PROGRESS.value(), expected.at(1));
    EXPECT_EQ(EquipmentStatus::PURCHASED.value(), expected.at(2));
}
