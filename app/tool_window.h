#pragma once

#include "app/base/guarded_call.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

// The main window's tool windows and dialogs (calculator, calendar,
// settings, company details, profitability): one of each on screen, and none
// opened over a failed read.
class ToolWindow
{
public:
    // Brings the open tool window to the front, restoring it when minimised.
    // False when there is none on screen, so a new one is to be built.
    static bool raise(QWidget *window);

    // Shows the one window of its kind, kept in `slot`: the one on screen is
    // raised; otherwise `build` makes a new one, which takes the old one's
    // place in `slot` and is shown. `build` gives nullptr when the window's
    // first read failed: nothing opens then.
    template <typename Window, typename Build> static void show_single(QPointer<Window> &slot, const Build &build)
    {
        if (raise(slot)) {
            return;
        }
        Window *window = build();
        if (!window) {
            return;
        }
        delete slot.data();
        slot = window;
        window->show();
    }

    // Builds a tool dialog, which reads the store while it is built. A failed
    // read is shown and nothing opens: an empty form confirmed by OK would
    // overwrite the stored values.
    template <typename Dialog, typename... Arguments>
    static std::unique_ptr<Dialog> build(QWidget *parent, Arguments &...arguments)
    {
        std::unique_ptr<Dialog> dialog;
        run_guarded(parent, QString::fromLatin1(Dialog::staticMetaObject.className()),
                    [&] { dialog = std::make_unique<Dialog>(arguments..., parent); });
        return dialog;
    }
};
