#pragma once

#include "domain/calculator.h"

#include <QDialog>
#include <QString>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The calculator (`Calculator`) in a window of its own. No control inside takes keyboard
// focus, so every key goes to the calculator: typed digits never vanish into
// the display and Enter is always "=".
class CalculatorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CalculatorDialog(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void build_ui();
    void build_keypad(QGridLayout *grid);
    void build_memory_row(QHBoxLayout *row);
    QPushButton *make_key(QWidget *parent, const QString &name, const QString &text, const QString &style);

    // Runs a key on the calculator and shows what it then shows.
    void press(const std::function<void()> &key);

    Calculator calculator_;
    QLineEdit *display_ = nullptr;
    QLabel *memory_label_ = nullptr;
};
