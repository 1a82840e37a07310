#pragma once

#include "store/record.h"

#include <QDialog>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>

// The base of the program's record and tool dialogs: no context-help button,
// and a What's-This request shows the About box instead. When first shown,
// every field of its forms is named (for screen readers) by its label, and
// the cursor stands in the first field unless the dialog put it elsewhere.
class QLabel;

class BaseDialog : public QDialog
{
    Q_OBJECT

public:
    // The result of a record dialog whose record was removed meanwhile
    // (by a second copy of the program): nothing was saved.
    enum ResultCode
    {
        Vanished = QDialog::Accepted + 1
    };

    explicit BaseDialog(QWidget *parent);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // For a save whose update found no row: says so ("Ошибка") and closes
    // the dialog with the result Vanished.
    void report_vanished_record();

    // Keeps the version of the record the dialog shows, as the store read it
    // (a shared database's records carry one), and shows who changed it last
    // and when in the dialog's footer; a record without them shows nothing.
    void keep_loaded(const Record &record);
    // `values` with the kept version: the store then writes them only over
    // the record as it was read, and refuses a save over another's edit.
    Record with_loaded_version(Record values) const;
    // Reads the record again into the fields, for a save refused because
    // another user changed it; the dialog stays open.
    virtual void reload_record() {}

    // The save of a record dialog: a non-empty `refusal` is shown ("Ошибка")
    // and nothing is written; otherwise `write` runs, and returns false when
    // the record it updates was removed meanwhile. A store error is shown as
    // `failure_lead_in` followed by its message and keeps the dialog open;
    // success shows `success_text` ("Успех") when there is one and accepts
    // the dialog.
    void save_record(const QString &refusal, const QString &failure_lead_in, const std::function<bool()> &write,
                     const QString &success_text = QString());
    // The same for a check that reads the store: its store error is reported
    // like a failed write.
    // What the failure box says of a store error (after the lead-in).
    virtual QString store_error_text(const std::exception &error) const;

    void save_checked_record(const std::function<QString()> &check, const QString &failure_lead_in,
                             const std::function<bool()> &write, const QString &success_text = QString());

    // Whether every enabled date field holds a date; the first that does not
    // is named in a refusal ("Ошибка") and gets the cursor.
    bool dates_readable();

private:
    void show_about();
    void name_fields_by_labels();
    void focus_first_field();

    // A save refused over another's edit: offers to read the record again.
    void offer_reload();

    bool prepared_ = false;
    QVariant loaded_version_;
    QLabel *changed_note_ = nullptr;
};
