#pragma once

#include <QString>

class QWidget;

// The About box of the main window.
class AboutBox
{
public:
    // The program's name and version as headings show it.
    static QString program_heading();
    // The box's rich text.
    static QString text();
    static void show(QWidget *parent);
};
