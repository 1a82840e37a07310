#pragma once

#include "app/base/user_prompt.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>
#include <utility>

// Records every message box and input dialog and answers from queues.
// Installs itself on construction and restores the real dialogs when
// destroyed. An unqueued question is answered No; an unqueued input dialog
// is cancelled.
class ScriptedPrompt final : public PromptHandler
{
public:
    struct Shown
    {
        // "warning", "information", "critical", "about", "question" (question icon),
        // "warning_question" (warning icon with a choice), "text", "item", "save"
        // and "open" (whose text is the proposed path and the filter, joined by "|"), "preview"
        // (whose title is the document's name)
        QString kind;
        QString title;
        QString text;
    };

    ScriptedPrompt();
    ~ScriptedPrompt() override;

    void answer_question(QMessageBox::StandardButton button) { questions_.enqueue(button); }
    void answer_input(const std::optional<QString> &value) { inputs_.enqueue(value); }

    // A print preview then prints to this PDF file instead of being shown.
    void print_previews_to(const QString &pdf_path) { preview_path_ = pdf_path; }
    // A print preview runs `act` with its parent and printer, as the user
    // pressing its print button would reach them.
    void during_preview(std::function<void(QWidget *, QPrinter *)> act) { preview_act_ = std::move(act); }

    const QList<Shown> &shown() const { return shown_; }
    void clear() { shown_.clear(); }
    // The last message shown, or an empty record.
    Shown last() const { return shown_.isEmpty() ? Shown{} : shown_.last(); }

    void message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) override;
    QMessageBox::StandardButton question(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                         const QString &text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton default_button) override;
    std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                    const QString &text) override;
    std::optional<QString> get_item(QWidget *parent, const QString &title, const QString &label,
                                    const QStringList &items, int current) override;
    std::optional<QString> get_save_file_name(QWidget *parent, const QString &title, const QString &path,
                                              const QString &filter) override;
    std::optional<QString> get_open_file_name(QWidget *parent, const QString &title, const QString &path,
                                              const QString &filter) override;

    void print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint) override;

private:
    std::optional<QString> next_input();

    QString preview_path_;
    std::function<void(QWidget *, QPrinter *)> preview_act_;
    QList<Shown> shown_;
    QQueue<QMessageBox::StandardButton> questions_;
    QQueue<std::optional<QString>> inputs_;
};
