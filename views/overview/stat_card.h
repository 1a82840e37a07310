#pragma once

#include <QFrame>
#include <QString>

class QLabel;

// One figure of the overview: a coloured, rounded panel with a title above
// a large value. The owner sets the value text.
class StatCard : public QFrame
{
    Q_OBJECT

public:
    StatCard(const QString &title, QWidget *parent);

    // The style of the card named `object_name` and of its labels, for the
    // one style sheet of the panel that holds every card (a sheet of each
    // card's own costs the start-up a style object per card).
    // `background` and `border` are "#RRGGBB" colours.
    static QString style_rule(const QString &object_name, const QString &background, const QString &border);

    QLabel *value_label() const { return value_label_; }

private:
    QLabel *value_label_ = nullptr;
};
