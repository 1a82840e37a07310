/*
 * Sends message boxes, input dialogs, file dialogs and print previews through one replaceable
 * handler. Each UserPrompt call reaches the pointer held by current_handler, choosing the icon or
 * the fixed buttons on the way; that pointer starts at the Qt implementation, and set_handler
 * swaps it. The base PromptHandler answers for what a handler leaves out: a long message becomes
 * an ordinary one, and an input comes back as cancelled. The Qt dialogs run modally, so the answer
 * is simply the return value.
 */
#include "app/base/user_prompt.h"

#include "app/base/long_message_box.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

void PromptHandler::long_message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    // message is pure virtual, so this lands in the handler's own override: one that implements
    // only message and question still receives the long texts.
    message(icon, parent, title, text);
}

std::optional<QString> PromptHandler::get_text(QWidget *, const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> PromptHandler::get_item(QWidget *, const QString &, const QString &, const QStringList &, int)
{
    return std::nullopt;
}

std::optional<QString> PromptHandler::get_save_file_name(QWidget *, const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> PromptHandler::get_open_file_name(QWidget *, const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

// The paint function is not called here, so a caller must not count on it having run once the
// preview returns.
void PromptHandler::print_preview(QWidget *, QPrinter *, const std::function<void(QPrinter *)> &) {}

namespace {

// A box that shows its text as plain text: names, plates and notes the user
// typed appear as typed, never as markup (an "<img src=...>" in a name would
// otherwise load a local file).
QMessageBox::StandardButton show_plain_box(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                           const QString &text, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, title, text, buttons, parent);
    // Without this QMessageBox guesses the format and renders text that looks like HTML.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_button);
    // A result of -1 means no button was chosen. Cancel is returned even if the box had no such
    // button, so a caller should compare with the answer it needs, as confirm_deletion does with
    // Yes.
    if (box.exec() == -1) {
        return QMessageBox::Cancel;
    }
    // Escape on a Yes/No box arrives here as No, since Qt takes the only button with the No role
    // as the escape button.
    return box.standardButton(box.clickedButton());
}

// Keeps no state between calls: each dialog is gone before its method returns, so one shared
// instance is enough.
class QtPromptHandler final : public PromptHandler
{
public:
    void message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) override
    {
        // NoIcon is the mark by which UserPrompt::about is told apart from the other messages.
        // This path lets Qt detect markup, so text typed by the user must not be sent with NoIcon.
        if (icon == QMessageBox::NoIcon) {
            // The About box: markup the program wrote itself.
            QMessageBox::about(parent, title, text);
            return;
        }
        show_plain_box(icon, parent, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    }

    void long_message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) override
    {
        // LongMessageBox sets the plain text format itself and has only an OK button, so
        // show_plain_box is not needed and the result of exec is dropped.
        LongMessageBox box(icon, title, text, parent);
        box.exec();
    }

    QMessageBox::StandardButton question(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                         const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override
    {
        // Any icon other than Warning is shown as Question.
        return show_plain_box(icon == QMessageBox::Warning ? QMessageBox::Warning : QMessageBox::Question, parent,
                              title, text, buttons, default_button);
    }

    std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                    const QString &text) override
    {
        // The flag tells a cancelled dialog from an empty entry: OK on a blank line returns an
        // empty string, not nullopt, so a caller that needs some text must test for both.
        bool ok = false;
        const QString value = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        return ok ? std::optional<QString>(value) : std::nullopt;
    }

    std::optional<QString> get_item(QWidget *parent, const QString &title, const QString &label,
                                    const QStringList &items, int current) override
    {
        bool ok = false;
        // The false makes the list read-only, so the user can pick an item but not type a new one;
        // current is the index selected at first.
        const QString value = QInputDialog::getItem(parent, title, label, items, current, false, &ok);
        return ok ? std::optional<QString>(value) : std::nullopt;
    }

    std::optional<QString> get_save_file_name(QWidget *parent, const QString &title, const QString &path,
                                              const QString &filter) override
    {
        // The static getSaveFileName takes no default suffix, hence a dialog object set up step by
        // step.
        QFileDialog dialog(parent, title, path, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A filter of one file type ("Excel Files (*.xlsx)") makes its suffix
        // the default: the dialog adds it to a bare name before it asks about
        // overwriting, so the question is about the file really written.
        static const QRegularExpression single_type(QStringLiteral("^[^()]*\\(\\*\\.(\\w+)\\)$"));
        // "Excel Files (*.xlsx)" captures "xlsx", so a typed "report" becomes "report.xlsx".
        // "Images (*.png *.jpg)" does not match because of the space after "png", nor does a list
        // joined with ";;", because only one pair of brackets is allowed; the name then stays as
        // typed.
        const QRegularExpressionMatch match = single_type.match(filter);
        if (match.hasMatch()) {
            dialog.setDefaultSuffix(match.captured(1));
        }
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        // Read only after acceptance; the check keeps the promise that a returned value is a
        // non-empty path.
        const QStringList files = dialog.selectedFiles();
        if (files.isEmpty() || files.first().isEmpty()) {
            return std::nullopt;
        }
        return files.first();
    }

    std::optional<QString> get_open_file_name(QWidget *parent, const QString &title, const QString &path,
                                              const QString &filter) override
    {
        // Qt reports a cancelled dialog as an empty string; it becomes nullopt here to match the
        // other inputs.
        const QString file = QFileDialog::getOpenFileName(parent, title, path, filter);
        return file.isEmpty() ? std::nullopt : std::optional<QString>(file);
    }

    void print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint) override
    {
        QPrintPreviewDialog dialog(printer, parent);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
        // The preview asks for painting whenever it has to rebuild its pages, for example after a
        // change of paper orientation, so paint may run several times and must draw the whole
        // document afresh each time. What it captures has to live until exec returns.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, paint);
        dialog.resize(1000, 800);
        dialog.exec();
    }
};

// Created on first use and kept until the program ends, so set_handler can fall back to it at any
// moment.
PromptHandler *qt_handler_instance()
{
    static QtPromptHandler handler;
    return &handler;
}

// Returns a reference to the pointer itself, not a copy, which is what lets set_handler assign
// through the call.
PromptHandler *&current_handler()
{
    static PromptHandler *handler = qt_handler_instance();
    return handler;
}

} // namespace

void UserPrompt::warning(QWidget *parent, const QString &title, const QString &text)
{
    current_handler()->message(QMessageBox::Warning, parent, title, text);
}

void UserPrompt::information(QWidget *parent, const QString &title, const QString &text)
{
    current_handler()->message(QMessageBox::Information, parent, title, text);
}

void UserPrompt::critical(QWidget *parent, const QString &title, const QString &text)
{
    current_handler()->message(QMessageBox::Critical, parent, title, text);
}

void UserPrompt::about(QWidget *parent, const QString &title, const QString &text)
{
    current_handler()->message(QMessageBox::NoIcon, parent, title, text);
}

void UserPrompt::long_information(QWidget *parent, const QString &title, const QString &text)
{
    current_handler()->long_message(QMessageBox::Information, parent, title, text);
}

QMessageBox::StandardButton UserPrompt::question(QWidget *parent, const QString &title, const QString &text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button)
{
    return current_handler()->question(QMessageBox::Question, parent, title, text, buttons, default_button);
}

// Reaches the same handler method as question; only the icon differs, and a handler can tell the
// two apart by it.
QMessageBox::StandardButton UserPrompt::warning_question(QWidget *parent, const QString &title, const QString &text,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton default_button)
{
    return current_handler()->question(QMessageBox::Warning, parent, title, text, buttons, default_button);
}

// True for Yes alone: No, Escape and the Cancel that stands for a missing choice all give false.
bool UserPrompt::confirm_deletion(QWidget *parent, const QString &text)
{
    // "No" is the default, so Enter never deletes.
    return warning_question(parent, QStringLiteral("Подтверждение удаления"), text, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QString> UserPrompt::get_text(QWidget *parent, const QString &title, const QString &label,
                                            const QString &text)
{
    return current_handler()->get_text(parent, title, label, text);
}

std::optional<QString> UserPrompt::get_item(QWidget *parent, const QString &title, const QString &label,
                                            const QStringList &items, int current)
{
    return current_handler()->get_item(parent, title, label, items, current);
}

std::optional<QString> UserPrompt::get_save_file_name(QWidget *parent, const QString &title, const QString &path,
                                                      const QString &filter)
{
    return current_handler()->get_save_file_name(parent, title, path, filter);
}

std::optional<QString> UserPrompt::get_open_file_name(QWidget *parent, const QString &title, const QString &path,
                                                      const QString &filter)
{
    return current_handler()->get_open_file_name(parent, title, path, filter);
}

void UserPrompt::print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint)
{
    current_handler()->print_preview(parent, printer, paint);
}

// Only the pointer is kept, so the handler must outlive its use here: restore the real dialogs
// with nullptr before destroying it.
void UserPrompt::set_handler(PromptHandler *handler)
{
    current_handler() = handler ? handler : qt_handler_instance();
}
