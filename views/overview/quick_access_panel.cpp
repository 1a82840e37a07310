/*
 * Builds a fixed row of buttons from one static table and files them in a map by action. The
 * constructor fills that map first; set_action then looks its button up there, ties the click to
 * the given operation and enables it. Captions and shortcut hints live in the table alone, so
 * changing a button means changing its row.
 */
#include "views/overview/quick_access_panel.h"

#include "views/field_builders.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {

struct ButtonDefinition
{
    QuickAccessPanel::Action action;
    // Read as Latin-1, so it must stay plain ASCII.
    const char *name;
    QString caption;
    // The window-wide shortcut of the same action; empty when it has none.
    QString shortcut;
};

const QVector<ButtonDefinition> &definitions()
{
    using Action = QuickAccessPanel::Action;
    // Built on the first call and shared after it. The rows stand in the order shown on screen,
    // and each Action needs exactly one.
    static const QVector<ButtonDefinition> all = {
        {Action::add_vehicle, "quick_add_vehicle", QStringLiteral("➕ ТС"), QStringLiteral("Ctrl+N")},
        {Action::add_driver, "quick_add_driver", QStringLiteral("👨 Водитель"), QStringLiteral("Ctrl+D")},
        {Action::add_income, "quick_add_income", QStringLiteral("💰 Доход"), QStringLiteral("Ctrl+I")},
        {Action::add_expense, "quick_add_expense", QStringLiteral("💸 Расход"), QStringLiteral("Ctrl+E")},
        {Action::add_tax, "quick_add_tax", QStringLiteral("💼 Налог"), QStringLiteral("Ctrl+T")},
        {Action::add_infrastructure_expense, "quick_add_infrastructure_expense",
         QStringLiteral("🏗️ Инфраструктура"), QString()},
        {Action::open_calendar, "quick_open_calendar", QStringLiteral("📅 Календарь"), QStringLiteral("Ctrl+L")},
        {Action::open_calculator, "quick_open_calculator", QStringLiteral("🖩 Калькулятор"),
         QStringLiteral("Ctrl+K")},
        {Action::open_settings, "quick_open_settings", QStringLiteral("⚙️ Настройки"), QString()},
    };
    return all;
}

} // namespace

QuickAccessPanel::QuickAccessPanel(QWidget *parent) : QGroupBox(QStringLiteral("Быстрый доступ"), parent)
{
    setObjectName(QStringLiteral("quick_access_group"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 3, 5, 3);
    layout->setSpacing(3);
    for (const ButtonDefinition &definition : definitions()) {
        QPushButton *button = field_builders::make_button(this, QLatin1String(definition.name), definition.caption);
        button->setMaximumHeight(25);
        if (!definition.shortcut.isEmpty()) {
            // Only a hint: the key itself is not bound here.
            button->setToolTip(QStringLiteral("Горячая клавиша: ") + definition.shortcut);
        }
        button->setEnabled(false);
        buttons_.insert(definition.action, button);
        layout->addWidget(button);
    }
    layout->addStretch();
}

void QuickAccessPanel::set_action(Action action, const std::function<void()> &operation)
{
    QPushButton *target = buttons_.value(action);
    // The lambda keeps its own copy of the operation. Connections add up, so a second call for the
    // same action would make one click run both operations.
    connect(target, &QPushButton::clicked, this, [operation] { operation(); });
    target->setEnabled(true);
}
