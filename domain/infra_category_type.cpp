/*
 * Finds the kinds of infrastructure cost by their stored code and lists them for a combo box. Both
 * the lookup and the list go through all(), so a kind left out there would be neither found nor
 * offered.
 */
#include "domain/infra_category_type.h"

#include "domain/fixed_texts.h"

QVector<InfraCategoryType> InfraCategoryType::all()
{
    return {PURCHASE, SALARY, BUILDING};
}

std::optional<InfraCategoryType> InfraCategoryType::get_by_code(const QString &code)
{
    for (const auto &member : all()) {
        if (member.code() == code) {
            return member;
        }
    }
    return std::nullopt;
}

QString InfraCategoryType::get_display_name(const QString &code)
{
    const auto member = get_by_code(code);
    return member ? member->display_name() : code;
}

QVector<std::pair<QString, QString>> InfraCategoryType::get_all_for_combo()
{
    const QString all_kinds = fixed_texts::all_filter();
    // Code first, shown name second; the filter entry uses its text for both.
    QVector<std::pair<QString, QString>> items{{all_kinds, all_kinds}};
    for (const auto &member : all()) {
        items.append({member.code(), member.display_name()});
    }
    return items;
}
