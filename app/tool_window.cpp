#include "app/tool_window.h"

#include "app/base/user_prompt.h"
#include "store/store_error_text.h"

#include <QDebug>
#include <QWidget>

bool ToolWindow::raise(QWidget *window)
{
    if (!window || !window->isVisible()) {
        return false;
    }
    if (window->isMinimized()) {
        window->showNormal();
    }
    window->raise();
    window->activateWindow();
    return true;
}

void ToolWindow::report_failure(QWidget *parent, const char *where, const std::exception &error)
{
    qCritical().noquote() << where << QString::fromUtf8(error.what());
    UserPrompt::warning(parent, QStringLiteral("Ошибка"), StoreErrorText::for_user(error));
}
