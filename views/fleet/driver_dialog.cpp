/*
 * Edits one driver as a form: the constructor builds the widgets, fills them from the store when
 * an id was given, and OK turns them back into a record. Saving first lets the restore offer take
 * over; only if that declines do the validation message and the store call go to the base dialog's
 * save_record. The optional driver id decides throughout between adding and updating. The restored
 * id is set just before acceptance on the restore path alone, so a caller can tell a restored
 * driver from an added or updated one.
 */
#include "views/fleet/driver_dialog.h"

#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "domain/fixed_texts.h"
#include "domain/phone_validator.h"
#include "store/store_error_text.h"
#include "views/field_builders.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

using field_builders::make_combo_box;
using field_builders::make_date_edit;
using field_builders::make_line_edit;
using field_builders::make_plain_text_edit;
using record_values::load_date;
using record_values::load_text;
using record_values::plain_text;

// A licence number as compared: capitals, no spaces ("99 00 123456" is "9900123456").
QString licence_key(const QString &number)
{
    // Only white space is dropped, tabs and non-breaking spaces included; other characters stay,
    // so "99-00" and "9900" remain different keys. An input of nothing but spaces gives an empty
    // key, which offer_restore treats as no licence at all.
    QString key;
    for (const QChar c : number) {
        if (!c.isSpace()) {
            key.append(c.toUpper());
        }
    }
    return key;
}

} // namespace

DriverDialog::DriverDialog(DatabaseManager &db, QWidget *parent, const OptionalId &driver_id)
    : BaseDialog(parent), db_(db), driver_id_(driver_id)
{
    setObjectName(QStringLiteral("driver_dialog"));
    setWindowTitle(driver_id_ ? QStringLiteral("Редактировать водителя") : QStringLiteral("Добавить водителя"));
    setModal(true);
    setMinimumWidth(500);

    // The form comes first: load_driver writes straight into the widgets that build_form creates,
    // and those pointers are null until then.
    build_form();
    if (driver_id_) {
        load_driver();
    }
}

void DriverDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);

    QFormLayout *form = field_builders::make_scrolled_form(this, layout);
    QWidget *form_widget = form->parentWidget();

    full_name_ = make_line_edit(form_widget, QStringLiteral("full_name"), QStringLiteral("Иванов Иван Иванович"));
    form->addRow(QStringLiteral("ФИО *:"), full_name_);

    phone_ = make_line_edit(form_widget, QStringLiteral("phone"), QStringLiteral("+7 (999) 123-45-67"));
    // The validator is a child of the line edit and is destroyed with it.
    phone_->setValidator(new PhoneValidator(phone_));
    form->addRow(QStringLiteral("Телефон:"), phone_);

    driver_license_ = make_line_edit(form_widget, QStringLiteral("driver_license"), QStringLiteral("99 00 123456"));
    form->addRow(QStringLiteral("Водительское удостоверение *:"), driver_license_);

    license_category_ =
        make_combo_box(form_widget, QStringLiteral("license_category"), fixed_texts::licence_categories());
    form->addRow(QStringLiteral("Категория:"), license_category_);

    // Read once, so that the three defaults below start from the same day even around midnight.
    // Opened on 29 February, the licence default becomes 28 February five years later, because
    // QDate::addYears falls back to the last valid day of the month.
    const QDate today = Clock::today();
    license_expiry_date_ = make_date_edit(form_widget, QStringLiteral("license_expiry_date"));
    license_expiry_date_->setDate(today.addYears(5));
    form->addRow(QStringLiteral("Срок действия ВУ:"), license_expiry_date_);

    medical_certificate_expiry_ = make_date_edit(form_widget, QStringLiteral("medical_certificate_expiry"));
    medical_certificate_expiry_->setDate(today.addYears(1));
    form->addRow(QStringLiteral("Медсправка до:"), medical_certificate_expiry_);

    employment_date_ = make_date_edit(form_widget, QStringLiteral("employment_date"));
    employment_date_->setDate(today);
    form->addRow(QStringLiteral("Дата приема:"), employment_date_);

    birth_date_ = make_date_edit(form_widget, QStringLiteral("birth_date"));
    // A date edit holds a date at all times, so the defaults set in this method are what values()
    // stores for a date the user leaves alone.
    birth_date_->setDate(QDate(1980, 1, 1));
    form->addRow(QStringLiteral("Дата рождения:"), birth_date_);

    address_ = make_plain_text_edit(form_widget, QStringLiteral("address"), 60);
    form->addRow(QStringLiteral("Адрес:"), address_);

    notes_ = make_plain_text_edit(form_widget, QStringLiteral("notes"), 100);
    form->addRow(QStringLiteral("Примечания:"), notes_);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    // OK leads to save and not straight to accept, so that a refused input or a store error can
    // leave the dialog open.
    connect(buttons, &QDialogButtonBox::accepted, this, &DriverDialog::save);
    layout->addWidget(buttons);

    layout->addWidget(field_builders::make_required_hint(this));
}

void DriverDialog::load_driver()
{
    // A driver who is gone leaves the new-driver values in place.
    const OptionalRecord found = db_.get_driver_by_id(*driver_id_);
    if (!found) {
        return;
    }
    // Hands the record as read to the base dialog before the fields are filled;
    // with_loaded_version in save is the counterpart that completes the update with the loaded
    // version.
    keep_loaded(*found);
    const Record &driver = *found;
    // Captures a reference into `found`, so the lambda must not outlive this method.
    const auto field = [&driver](const char *column) {
        return driver.value(QLatin1String(column));
    };

    load_text(full_name_, field("full_name"));
    load_text(phone_, field("phone"));
    load_text(driver_license_, field("driver_license"));
    record_values::select_text(license_category_, field("license_category"));
    load_date(license_expiry_date_, field("license_expiry_date"));
    load_date(medical_certificate_expiry_, field("medical_certificate_expiry"));
    load_date(employment_date_, field("employment_date"));
    load_date(birth_date_, field("birth_date"));
    address_->setPlainText(plain_text(field("address")));
    notes_->setPlainText(plain_text(field("notes")));
}

QString DriverDialog::validation_message() const
{
    // The checks run in form order and the first failure wins: with both fields blank the user is
    // asked for the name. Spaces alone count as blank, in line with values(), which trims the same
    // texts before storing them.
    if (full_name_->text().trimmed().isEmpty()) {
        return QStringLiteral("Введите ФИО водителя");
    }
    if (driver_license_->text().trimmed().isEmpty()) {
        return QStringLiteral("Введите номер водительского удостоверения");
    }
    return {};
}

Record DriverDialog::values() const
{
    // Dates travel to the store as ISO text, year first, so that comparing the texts also compares
    // the dates.
    const auto date = [](const QDateEdit *edit) {
        return QVariant(edit->date().toString(Qt::ISODate));
    };

    Record record;
    record.insert(QStringLiteral("full_name"), full_name_->text().trimmed());
    // Stored as typed; the table shows it formatted.
    record.insert(QStringLiteral("phone"), phone_->text().trimmed());
    // Stored with its inner spaces and letter case as typed; the normalised key serves only the
    // comparison in offer_restore.
    record.insert(QStringLiteral("driver_license"), driver_license_->text().trimmed());
    record.insert(QStringLiteral("license_category"), license_category_->currentText());
    record.insert(QStringLiteral("license_expiry_date"), date(license_expiry_date_));
    record.insert(QStringLiteral("medical_certificate_expiry"), date(medical_certificate_expiry_));
    record.insert(QStringLiteral("employment_date"), date(employment_date_));
    record.insert(QStringLiteral("birth_date"), date(birth_date_));
    record.insert(QStringLiteral("address"), address_->toPlainText().trimmed());
    record.insert(QStringLiteral("notes"), notes_->toPlainText().trimmed());
    return record;
}

bool DriverDialog::offer_restore()
{
    const QString typed_key = licence_key(driver_license_->text());
    // An edit, an empty licence or any refused input skips the search. Returning false lets save
    // go on to save_record, which is given the same validation message, so the user is not asked
    // about a removed driver while the form still has errors.
    if (driver_id_ || typed_key.isEmpty() || !validation_message().isEmpty()) {
        return false;
    }
    OptionalRecord removed;
    try {
        // Both sides are compared as keys because the stored numbers keep their typed spacing:
        // "9900 123456" finds a removed "99 00 123456". The first match wins and is copied out,
        // since the list lives only as long as the loop.
        for (const Record &driver : db_.get_removed_drivers()) {
            if (licence_key(driver.value(QStringLiteral("driver_license")).toString()) == typed_key) {
                removed = driver;
                break;
            }
        }
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось сохранить водителя: ") + StoreErrorText::for_user(error));
        // True although nothing was stored: it tells save to stop here. The dialog has not been
        // accepted, so the input stays for another try.
        return true;
    }
    if (!removed) {
        return false;
    }
    // Two drivers may share a licence number: No adds the new one.
    if (UserPrompt::question(this, QStringLiteral("Удалённый водитель"),
                             QStringLiteral("Водитель %1 с ВУ %2 был удалён. Восстановить его?")
                                 .arg(removed->value(QStringLiteral("full_name")).toString(),
                                      removed->value(QStringLiteral("driver_license")).toString()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes) {
        // False sends save on to add the typed driver as a new one; the removed driver stays
        // removed.
        return false;
    }
    const qint64 id = removed->value(QStringLiteral("id")).toLongLong();
    try {
        db_.restore_driver(id);
    } catch (const std::exception &error) {
        UserPrompt::warning(this, QStringLiteral("Ошибка"),
                            QStringLiteral("Не удалось восстановить водителя: ") + StoreErrorText::for_user(error));
        return true;
    }
    // Set only after the store call succeeded and before accept(), because the caller reads it
    // once the dialog has been accepted. The typed values are not written anywhere on this path,
    // which is why DriversTab opens the restored driver for editing afterwards.
    restored_id_ = id;
    accept();
    return true;
}

void DriverDialog::save()
{
    // Has to run before save_record: once the new driver is added, there is nothing left to offer.
    if (offer_restore()) {
        return;
    }
    // The lambda's bool is the outcome save_record works with: an update passes on what
    // update_driver reports, while an add that returns without throwing counts as saved.
    save_record(validation_message(), QStringLiteral("Не удалось сохранить водителя: "), [this] {
        const Record record = values();
        if (driver_id_) {
            return db_.update_driver(*driver_id_, with_loaded_version(record));
        }
        db_.add_driver(record);
        return true;
    });
}

void DriverDialog::reload_record()
{
    // If the driver has gone in the meantime, load_driver returns early and the fields keep what
    // they show.
    load_driver();
}
