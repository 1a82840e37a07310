#pragma once

#include <QGroupBox>
#include <QMap>

#include <functional>

class QPushButton;

// The row of buttons at the bottom of the overview that start the most
// frequent actions without switching tabs. It owns no action: the main
// window hands each button the operation it runs, and a button that has
// none yet stays disabled.
class QuickAccessPanel : public QGroupBox
{
    Q_OBJECT

public:
    // In the order of the buttons.
    enum class Action
    {
        add_vehicle,
        add_driver,
        add_income,
        add_expense,
        add_tax,
        add_infrastructure_expense,
        open_calendar,
        open_calculator,
        open_settings,
    };

    explicit QuickAccessPanel(QWidget *parent);

    // Makes the button run `operation` on a click and enables it.
    void set_action(Action action, const std::function<void()> &operation);
    QPushButton *button(Action action) const { return buttons_.value(action); }

private:
    QMap<Action, QPushButton *> buttons_;
};
