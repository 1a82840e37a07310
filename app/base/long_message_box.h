#pragma once

#include <QMessageBox>
#include <QString>

// A message box for a text that may be taller than the screen (the start-up
// alert of a large fleet): the same box, title, text and OK button, but a
// text that does not fit is shown in a read-only text view that scrolls, so the box stays on
// the screen. It stands centred on its parent's window, and keeps to that
// centre while the window is still being moved or maximised.
class LongMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    LongMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre_on_owner();

    QWidget *owner_ = nullptr;
};
