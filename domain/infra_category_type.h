#pragma once

#include <QString>
#include <QVector>

#include <optional>
#include <utility>

// The kind of an infrastructure cost. The code is what the infrastructure_categories table stores;
// the display name is what the user sees. Declaration order is the order of every list.
class InfraCategoryType
{
public:
    static const InfraCategoryType PURCHASE;
    static const InfraCategoryType SALARY;
    static const InfraCategoryType BUILDING;

    QString code() const { return QString::fromUtf8(code_); }
    QString display_name() const { return QString::fromUtf8(display_name_); }

    // The three members in declaration order.
    static QVector<InfraCategoryType> all();
    static std::optional<InfraCategoryType> get_by_code(const QString &code);
    // An unknown code is returned unchanged.
    static QString get_display_name(const QString &code);
    // ("Все", "Все") first: the filter entry that stands for every kind.
    static QVector<std::pair<QString, QString>> get_all_for_combo();

    friend bool operator==(const InfraCategoryType &a, const InfraCategoryType &b) { return a.index_ == b.index_; }
    friend bool operator!=(const InfraCategoryType &a, const InfraCategoryType &b) { return !(a == b); }

private:
    constexpr InfraCategoryType(int index, const char *code, const char *display_name)
        : index_(index), code_(code), display_name_(display_name)
    {}

    int index_;
    const char *code_;
    const char *display_name_;
};

// Constant-initialised, so usable from any translation unit at any time.
inline constexpr InfraCategoryType InfraCategoryType::PURCHASE{0, "purchase", "Покупки на содержание ремонт"};
inline constexpr InfraCategoryType InfraCategoryType::SALARY{1, "salary", "Зарплата сотрудников"};
inline constexpr InfraCategoryType InfraCategoryType::BUILDING{2, "building", "Содержание зданий и территории"};
