/*
 * Stands in for the dialogs: each call appends a record to shown_ and answers at once. Questions
 * take their answers from one queue, while text, item and file dialogs share another, so a test
 * must queue its answers before the action and in the order in which the dialogs will ask. A
 * preview uses no queue; it follows the action and the PDF path set beforehand.
 */
#include "tests/support/scripted_prompt.h"

#include <QPrinter>

ScriptedPrompt::ScriptedPrompt()
{
    UserPrompt::set_handler(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    UserPrompt::set_handler(nullptr);
}

void ScriptedPrompt::message(QMessageBox::Icon icon, QWidget *, const QString &title, const QString &text)
{
    QString kind;
    switch (icon) {
    case QMessageBox::Warning:
        kind = QStringLiteral("warning");
        break;
    case QMessageBox::Critical:
        kind = QStringLiteral("critical");
        break;
    case QMessageBox::NoIcon:
        kind = QStringLiteral("about");
        break;
    // Takes the Question icon too, should a plain message carry it.
    default:
        kind = QStringLiteral("information");
        break;
    }
    shown_.append({kind, title, text});
}

QMessageBox::StandardButton ScriptedPrompt::question(QMessageBox::Icon icon, QWidget *, const QString &title,
                                                     const QString &text, QMessageBox::StandardButtons,
                                                     QMessageBox::StandardButton)
{
    shown_.append(
        {icon == QMessageBox::Warning ? QStringLiteral("warning_question") : QStringLiteral("question"), title, text});
    // The offered buttons are not consulted: a queued answer is returned even if the dialog would
    // not have had that button.
    return questions_.isEmpty() ? QMessageBox::No : questions_.dequeue();
}

std::optional<QString> ScriptedPrompt::next_input()
{
    // An empty queue and a queued nullopt both mean cancel, but only the second uses up an entry.
    // With "a" and then nullopt queued, three dialogs get "a", cancel and cancel.
    return inputs_.isEmpty() ? std::nullopt : inputs_.dequeue();
}

std::optional<QString> ScriptedPrompt::get_text(QWidget *, const QString &title, const QString &label, const QString &)
{
    shown_.append({QStringLiteral("text"), title, label});
    return next_input();
}

std::optional<QString> ScriptedPrompt::get_item(QWidget *, const QString &title, const QString &label,
                                                const QStringList &, int)
{
    shown_.append({QStringLiteral("item"), title, label});
    return next_input();
}

std::optional<QString> ScriptedPrompt::get_save_file_name(QWidget *, const QString &title, const QString &path,
                                                          const QString &filter)
{
    // The text holds the proposed path and the filter.
    shown_.append({QStringLiteral("save"), title, path + QLatin1Char('|') + filter});
    return next_input();
}

std::optional<QString> ScriptedPrompt::get_open_file_name(QWidget *, const QString &title, const QString &path,
                                                          const QString &filter)
{
    // The text holds the proposed folder and the filter.
    shown_.append({QStringLiteral("open"), title, path + QLatin1Char('|') + filter});
    return next_input();
}

void ScriptedPrompt::print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint)
{
    shown_.append({QStringLiteral("preview"), printer->docName(), QString()});
    // Runs before the PDF is written, so page settings the action changes on the printer show in
    // the file.
    if (preview_act_) {
        preview_act_(parent, printer);
    }
    // Without a path `paint` is not called at all, and the drawing code stays unexercised.
    if (!preview_path_.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(preview_path_);
        paint(printer);
    }
}
