#pragma once

#include <QWidget>

class QTextBrowser;

// The last tab: the built-in manual, read-only; the contents links scroll to
// their sections.
class HelpTab : public QWidget
{
    Q_OBJECT

public:
    explicit HelpTab(QWidget *parent);

    QTextBrowser *browser() const { return browser_; }

protected:
    // The manual's coloured texts follow the theme.
    void changeEvent(QEvent *event) override;

private:
    void load_manual();

    QTextBrowser *browser_ = nullptr;
    bool dark_ = false;
};
