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

private:
    QTextBrowser *browser_ = nullptr;
};
