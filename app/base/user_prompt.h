#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// Every message box and input dialog of the program goes through here.
// Production shows the real Qt dialogs; a test installs a handler that
// records what was shown and answers from a queue.
class PromptHandler
{
public:
    virtual ~PromptHandler() = default;

    virtual void message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text) = 0;
    // A box with a choice of buttons; `icon` is Question or Warning.
    virtual QMessageBox::StandardButton question(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                                 const QString &text, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button) = 0;
    // A message whose text may be taller than the screen; it scrolls there.
    // A handler that does not tell the two apart takes it as a message.
    virtual void long_message(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text);
    // Input dialogs return nothing when cancelled, which is also what a
    // handler that does not answer them gives.
    virtual std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                            const QString &text);
    virtual std::optional<QString> get_item(QWidget *parent, const QString &title, const QString &label,
                                            const QStringList &items, int current);
    virtual std::optional<QString> get_save_file_name(QWidget *parent, const QString &title, const QString &path,
                                                      const QString &filter);
    virtual std::optional<QString> get_open_file_name(QWidget *parent, const QString &title, const QString &path,
                                                      const QString &filter);
    // The print preview of what `paint` draws on the printer it is given; the
    // user prints from there. A handler that shows nothing prints nothing.
    virtual void print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint);
};

class UserPrompt
{
public:
    static void warning(QWidget *parent, const QString &title, const QString &text);
    static void information(QWidget *parent, const QString &title, const QString &text);
    static void critical(QWidget *parent, const QString &title, const QString &text);
    static void about(QWidget *parent, const QString &title, const QString &text);
    // An information box whose text scrolls where it does not fit the screen.
    static void long_information(QWidget *parent, const QString &title, const QString &text);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                       QMessageBox::No,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    warning_question(QWidget *parent, const QString &title, const QString &text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                     QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    // The warning titled "Подтверждение удаления" with Yes and No asked before
    // every deletion; true when the user answered Yes.
    static bool confirm_deletion(QWidget *parent, const QString &text);
    static std::optional<QString> get_text(QWidget *parent, const QString &title, const QString &label,
                                           const QString &text = QString());
    static std::optional<QString> get_item(QWidget *parent, const QString &title, const QString &label,
                                           const QStringList &items, int current = 0);
    static std::optional<QString> get_save_file_name(QWidget *parent, const QString &title, const QString &path,
                                                     const QString &filter);
    // An existing file to read; nothing when cancelled.
    static std::optional<QString> get_open_file_name(QWidget *parent, const QString &title, const QString &path,
                                                     const QString &filter);

    static void print_preview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint);

    // Replaces the handler (nullptr restores the real dialogs). Not owned.
    static void set_handler(PromptHandler *handler);
};
