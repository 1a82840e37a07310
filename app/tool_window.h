#pragma once

#include <QMetaObject>

#include <exception>
#include <memory>

class QWidget;

// The main window's tool windows and dialogs (calculator, calendar,
// settings, company details, profitability): one of each on screen, and none
// opened over a failed read.
class ToolWindow
{
public:
    // Brings the open tool window to the front, restoring it when minimised.
    // False when there is none on screen, so a new one is to be built.
    static bool raise(QWidget *window);

    // Builds a tool dialog, which reads the store while it is built. A failed
    // read is shown and nothing opens: an empty form confirmed by OK would
    // overwrite the stored values.
    template <typename Dialog, typename... Arguments>
    static std::unique_ptr<Dialog> build(QWidget *parent, Arguments &...arguments)
    {
        try {
            return std::make_unique<Dialog>(arguments..., parent);
        } catch (const std::exception &error) {
            report_failure(parent, Dialog::staticMetaObject.className(), error);
            return nullptr;
        }
    }

private:
    // Logs the failure under `where` and shows it, titled "Ошибка".
    static void report_failure(QWidget *parent, const char *where, const std::exception &error);
};
