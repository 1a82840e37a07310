#pragma once

#include <QString>

class QWidget;

// The About box of the main window.
class AboutBox
{
public:
    // The program's name and version as headings show it.
    static QString program_heading();
    // The box's rich text; `data` says which data is open (a file's path or a server).
    static QString text(const QString &data = QString());
    static void show(QWidget *parent, const QString &data = QString());
};
