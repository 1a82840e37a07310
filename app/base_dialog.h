#pragma once

#include <QDialog>

// The base of the program's record and tool dialogs: no context-help button,
// and a What's-This request shows the About box instead.
class BaseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BaseDialog(QWidget *parent);

protected:
    bool event(QEvent *event) override;

private:
    void show_about();
};
