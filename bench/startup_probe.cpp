// The program's own start-up, unchanged, ending itself after the first paint
// of the main window (see first_paint.h). It takes no arguments and reads
// the data folder under $HOME, like the program.
//
// The start-up alert is a modal box whenever there are events, and demo data
// has them: the alert's own box comes up and is closed as soon as it has been
// painted (printing alert_paint_ns, see first_paint.h), any other box is
// answered at once, so the measurement covers the work of the alert but not a
// person reading it.

#include "app/application.h"
#include "app/base/long_message_box.h"
#include "app/base/user_prompt.h"
#include "bench/first_paint.h"

#include <QCoreApplication>

namespace {

class ImmediatePrompt : public PromptHandler
{
public:
    void message(QMessageBox::Icon, QWidget *, const QString &title, const QString &) override { noted(title); }
    QMessageBox::StandardButton question(QMessageBox::Icon, QWidget *, const QString &title, const QString &,
                                         QMessageBox::StandardButtons, QMessageBox::StandardButton button) override
    {
        noted(title);
        return button;
    }

    void long_message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) override
    {
        noted(title);
        LongMessageBox box(icon, title, text, parent);
        first_paint::close_after_paint(&box);
        box.exec();
    }

private:
    static void noted(const QString &title) { first_paint::note(("prompt " + title.toUtf8()).constData()); }
};

ImmediatePrompt prompt;

// Runs inside the QApplication constructor, before anything is shown.
void arm_watch()
{
    first_paint::arm();
}

} // namespace

int main(int argc, char **argv)
{
    UserPrompt::set_handler(&prompt);
    qAddPreRoutine(arm_watch);
    return Application::run(argc, argv);
}
