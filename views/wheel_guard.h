#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel from changing a combo, spin or date field that does
// not have keyboard focus: the wheel then goes to the form around it, which
// scrolls. A click or Tab gives the field focus, and the wheel works there.
class WheelGuard : public QObject
{
    Q_OBJECT

public:
    // Guards `field`; the guard is a child of the field.
    static void install(QWidget *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WheelGuard(QObject *parent);
};
