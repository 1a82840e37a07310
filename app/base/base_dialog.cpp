/*
 * Gives dialogs a shared way to show, guard and save a record. The first show names the form
 * fields and places the cursor. A dialog passes the record it read to keep_loaded, and
 * with_loaded_version later adds the kept version to the values being written. Saving runs in a
 * fixed order: typed dates are committed, the check runs, then the write, and the outcome decides
 * whether the dialog closes, stays open or offers a reload. The accessible names set at first show
 * are used again when a date is refused.
 */
#include "app/base/base_dialog.h"

#include "app/base/about_box_host.h"
#include "app/base/date_field.h"
#include "app/base/user_prompt.h"
#include "domain/formatters.h"
#include "store/sql.h"
#include "store/store_error.h"
#include "store/store_error_text.h"
#include "trelvix_version.h"

#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>

#include <algorithm>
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

namespace {

// A widget the user types or chooses a value in.
bool is_field(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QTextEdit *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget);
}

// The field of a form row: the widget itself, or the first field (or else
// the first widget) of a row laid out of several.
QWidget *field_of(QLayoutItem *item)
{
    if (!item) {
        return nullptr;
    }
    // A plain widget is returned as it is, even a container with fields inside; only nested
    // layouts are searched. Spacers yield null and are passed over.
    if (item->widget()) {
        return item->widget();
    }
    QLayout *layout = item->layout();
    if (!layout) {
        return nullptr;
    }
    QWidget *first = nullptr;
    for (int index = 0; index < layout->count(); ++index) {
        QWidget *widget = field_of(layout->itemAt(index));
        if (widget && is_field(widget)) {
            return widget;
        }
        if (!first) {
            first = widget;
        }
    }
    return first;
}

// "Тип дохода *:" names its field "Тип дохода".
QString label_name(const QString &label)
{
    // Strips a trailing run of spaces, asterisks and colons in any order; a colon further in
    // stays, so "A: B *:" becomes "A: B".
    static const QRegularExpression marks(QStringLiteral("[\\s*:]+$"));
    QString name = label;
    name.remove(QLatin1Char('&'));
    return name.remove(marks).trimmed();
}

} // namespace

void BaseDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again gets another show event; without this return the cursor
    // would jump back to the first field.
    if (prepared_) {
        return;
    }
    prepared_ = true;
    name_fields_by_labels();
    focus_first_field();
}

void BaseDialog::name_fields_by_labels()
{
    for (QFormLayout *form : findChildren<QFormLayout *>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            auto *label = qobject_cast<QLabel *>(field_of(form->itemAt(row, QFormLayout::LabelRole)));
            QWidget *field = field_of(form->itemAt(row, QFormLayout::FieldRole));
            // Rows lacking a label or a field are skipped, and a name the dialog set itself is
            // kept.
            if (!label || !field || !field->accessibleName().isEmpty()) {
                continue;
            }
            const QString name = label_name(label->text());
            field->setAccessibleName(name);
            // An editable combo is read through its line edit.
            if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit()) {
                combo->lineEdit()->setAccessibleName(name);
            }
        }
    }
}

void BaseDialog::focus_first_field()
{
    // For a dialog not yet active this is the child that last asked for focus, so a setFocus call
    // in a constructor counts. Focus on a button does not.
    const QWidget *focused = focusWidget();
    if (focused && is_field(focused)) {
        return;
    }
    // The fields in tab order: the first one enabled and on screen.
    QWidget *widget = this;
    // The focus chain is a ring, so the walk ends on returning to the dialog; with no suitable
    // field the focus stays unchanged.
    while ((widget = widget->nextInFocusChain()) != this) {
        if (is_field(widget) && widget->isEnabled() && widget->isVisibleTo(this) &&
            (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void BaseDialog::report_vanished_record()
{
    // Only a shared database's records carry a version: there someone else removed it.
    UserPrompt::warning(this, QStringLiteral("Ошибка"),
                        loaded_version_.isValid() ? StoreError::record_deleted_text()
                                                  : QStringLiteral("Запись не найдена: она была удалена"));
    // This code is neither Accepted nor Rejected, so QDialog emits finished but not accepted or
    // rejected. Callers that must react to a removed record have to test for it.
    done(Vanished);
}

void BaseDialog::keep_loaded(const Record &record)
{
    // Kept before the early return below, so a record without an author or a time still has its
    // version for the next save.
    loaded_version_ = record.value(sql::row_version_column);
    const QString changed_by = record.value(QStringLiteral("changed_by")).toString();
    QDateTime changed_at = QLocale::c().toDateTime(record.value(QStringLiteral("changed_at")).toString(),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (changed_by.isEmpty() || !changed_at.isValid()) {
        return;
    }
    // The server notes the time in UTC; the footer says it in this computer's time.
    changed_at.setTimeSpec(Qt::UTC);
    // setTimeSpec keeps the clock digits and only changes the zone they are read in: a stored
    // 09:00:00 becomes 12:00 on a computer at UTC+3.
    const QString text = QStringLiteral("Изменено: %1, %2").arg(format_date_time(changed_at.toLocalTime()), changed_by);
    if (!changed_note_) {
        changed_note_ = new QLabel(this);
        changed_note_->setObjectName(QStringLiteral("changed_note"));
        changed_note_->setEnabled(false);
        if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
            box->addWidget(changed_note_);
            // A dialog of a fixed size grows by the line: its fields keep their room.
            if (minimumHeight() == maximumHeight()) {
                // Happens once, when the label is created; later calls only replace its text. A
                // height of 300 with a 16 pixel label and spacing of 6 gives 322, and a negative
                // spacing counts as 0.
                setFixedHeight(height() + changed_note_->sizeHint().height() + std::max(box->spacing(), 0));
            }
        }
    }
    changed_note_->setText(text);
}

Record BaseDialog::with_loaded_version(Record values) const
{
    // Without a usable version the values go back unchanged, with no version column added.
    if (loaded_version_.isValid() && !loaded_version_.isNull()) {
        values.insert(sql::row_version_column, loaded_version_);
    }
    return values;
}

void BaseDialog::offer_reload()
{
    const QMessageBox::StandardButton answer = UserPrompt::question(
        this, QStringLiteral("Запись изменена"),
        StoreError::record_changed_text() + QStringLiteral("\n\nЗагрузить её заново? Введённое здесь будет заменено "
                                                           "сохранённым; «Нет» оставит окно как есть."));
    // Refusing, or closing the box, keeps both the typed values and the old version, so another
    // save carries that same version.
    if (answer != QMessageBox::Yes) {
        return;
    }
    try {
        // An override must pass the fresh record to keep_loaded; otherwise the next save still
        // carries the old version.
        reload_record();
    } catch (const std::exception &error) {
        qCritical().noquote() << objectName() << QString::fromUtf8(error.what());
        UserPrompt::warning(this, QStringLiteral("Ошибка"), StoreErrorText::for_user(error));
    }
}

void BaseDialog::save_record(const QString &refusal, const QString &failure_lead_in, const std::function<bool()> &write,
                             const QString &success_text)
{
    save_checked_record([&refusal] { return refusal; }, failure_lead_in, write, success_text);
}

QString BaseDialog::store_error_text(const std::exception &error) const
{
    return StoreErrorText::for_user(error);
}

void BaseDialog::save_checked_record(const std::function<QString()> &check, const QString &failure_lead_in,
                                     const std::function<bool()> &write, const QString &success_text)
{
    // Must come first: commit() turns typed text into the field's date, which the check and the
    // write may then read.
    if (!dates_readable()) {
        return;
    }
    try {
        // Called inside the try block so that an exception from a check that reads the store takes
        // the same path as one from the write.
        const QString refusal = check();
        if (!refusal.isEmpty()) {
            UserPrompt::warning(this, QStringLiteral("Ошибка"), refusal);
            return;
        }
        if (!write()) {
            report_vanished_record();
            return;
        }
    } catch (const std::exception &error) {
        // Another workstation's edit or removal since the dialog read the record.
        if (const auto *server_error = dynamic_cast<const StoreError *>(&error)) {
            // These two kinds are sorted out before the general failure box because they end
            // differently: a changed record leaves the dialog open, a deleted one closes it.
            if (server_error->kind() == StoreError::Kind::record_changed) {
                offer_reload();
                return;
            }
            if (server_error->kind() == StoreError::Kind::record_deleted) {
                report_vanished_record();
                return;
            }
        }
        // The log gets the raw exception text, while the user sees the wording of
        // store_error_text, which a dialog can override.
        qCritical().noquote() << objectName() << QString::fromUtf8(error.what());
        UserPrompt::warning(this, QStringLiteral("Ошибка"), failure_lead_in + store_error_text(error));
        return;
    }
    if (!success_text.isEmpty()) {
        UserPrompt::information(this, QStringLiteral("Успех"), success_text);
    }
    // Reached only after a write that returned true; the success box comes first, while its parent
    // dialog is still open.
    accept();
}

bool BaseDialog::dates_readable()
{
    for (DateField *field : findChildren<DateField *>()) {
        // Disabled fields are not checked, and commit() also returns true when nothing is being
        // typed. The loop stops at the first failure, leaving later fields uncommitted until the
        // next attempt.
        if (!field->isEnabled() || field->commit()) {
            continue;
        }
        const QString name = field->accessibleName().isEmpty() ? QStringLiteral("Дата") : field->accessibleName();
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Неверная дата в поле «%1»: «%2». Введите дату в виде ДД.ММ.ГГГГ, "
                                           "например 20.12.2026")
                                .arg(name, field->unreadable_text()));
        field->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

void BaseDialog::show_about()
{
    // The main window offers the full About box; anything else gets the short one.
    if (auto *host = dynamic_cast<AboutBoxHost *>(parentWidget())) {
        host->show_about();
        return;
    }
    UserPrompt::about(this, QStringLiteral("О программе"), QStringLiteral("🚚 Трелвикс v" TRELVIX_VERSION));
}
