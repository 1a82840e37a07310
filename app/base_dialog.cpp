/*
 * Runs the save sequence shared by record dialogs: check, write, report, close. A refusal or an
 * exception leaves the dialog open with the user's input, a write that returns false closes it as
 * Vanished, and success accepts it.
 */
#include "app/base_dialog.h"

#include "app/user_prompt.h"
#include "store/store_error_text.h"

#include <QDebug>
#include <QEvent>

#include <exception>

BaseDialog::BaseDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool BaseDialog::event(QEvent *event)
{
    if (event->type() == QEvent::EnterWhatsThisMode) {
        show_about();
        return true;
    }
    return QDialog::event(event);
}

void BaseDialog::report_vanished_record()
{
    UserPrompt::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Запись не найдена: она была удалена"));
    done(Vanished);
}

void BaseDialog::save_record(const QString &refusal, const QString &failure_lead_in, const std::function<bool()> &write,
                             const QString &success_text)
{
    // The capture by reference is enough because the check runs before this call returns.
    save_checked_record([&refusal] { return refusal; }, failure_lead_in, write, success_text);
}

void BaseDialog::save_checked_record(const std::function<QString()> &check, const QString &failure_lead_in,
                                     const std::function<bool()> &write, const QString &success_text)
{
    // The check is inside the try as well, so a failure while checking is logged and shown like a
    // failed write.
    try {
        const QString refusal = check();
        if (!refusal.isEmpty()) {
            UserPrompt::warning(this, QStringLiteral("Ошибка"), refusal);
            return;
        }
        // False means that the record no longer exists; other failures must be thrown to keep the
        // dialog open.
        if (!write()) {
            report_vanished_record();
            return;
        }
    } catch (const std::exception &error) {
        qCritical().noquote() << objectName() << QString::fromUtf8(error.what());
        UserPrompt::warning(this, QStringLiteral("Ошибка"), failure_lead_in + StoreErrorText::for_user(error));
        return;
    }
    if (!success_text.isEmpty()) {
        UserPrompt::information(this, QStringLiteral("Успех"), success_text);
    }
    accept();
}

void BaseDialog::show_about()
{
    // The main window offers the full About box; anything else gets the short one.
    QWidget *owner = parentWidget();
    // The lookup finds only methods known to Qt's meta-object system, so the owner must declare
    // show_about as a slot or invokable.
    if (owner && owner->metaObject()->indexOfMethod("show_about()") >= 0) {
        QMetaObject::invokeMethod(owner, "show_about");
        return;
    }
    UserPrompt::about(this, QStringLiteral("О программе"), QStringLiteral("🚚 Трелвикс v9.1.0"));
}
