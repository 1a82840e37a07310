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
    // `background` and `border` are "#RRGGBB" colours.
    StatCard(const QString &title, const QString &background, const QString &border, QWidget *parent);

    QLabel *value_label() const { return value_label_; }

private:
    QLabel *value_label_ = nullptr;
};
