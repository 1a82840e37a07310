#pragma once

#include "app/base/user_prompt.h"

// Answers every box at once with its default, so that the start-up alert of
// the demo data never waits for a click.
class SilentPrompt : public PromptHandler
{
public:
    void message(QMessageBox::Icon, QWidget *, const QString &, const QString &) override {}
    QMessageBox::StandardButton question(QMessageBox::Icon, QWidget *, const QString &, const QString &,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton button) override
    {
        return button;
    }
};
