/*
 * Edits the single company record through a form generated from one table of fields. The column
 * names in that table link the steps: they key the two widget maps, and through those maps the
 * record that is read and written. The constructor builds the form and fills it from the store; OK
 * gathers the fields again and passes the write to the base class's save_record, and reload_record
 * fills the form anew.
 */
#include "tools/company_info_dialog.h"

#include "app/base/user_prompt.h"
#include "domain/inn_validator.h"
#include "domain/phone_validator.h"
#include "store/sql.h"
#include "views/field_builders.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int address_height = 60;

enum class FieldKind
{
    line,
    address,
};

// One row of the form. Building, loading and saving all follow the table of these, so on the
// dialog's side a further column needs just one more row.
struct Field
{
    const char *column;
    QString label;
    FieldKind kind;
    // Reaches the widget for line fields only; build_ui passes no placeholder for an address.
    QString placeholder;
};

// Top to bottom.
const QVector<Field> &fields()
{
    static const QVector<Field> all = {
        {"full_name", QStringLiteral("Полное наименование:"), FieldKind::line, {}},
        {"short_name", QStringLiteral("Сокращенное наименование:"), FieldKind::line, {}},
        {"legal_address", QStringLiteral("Юридический адрес:"), FieldKind::address, {}},
        {"actual_address", QStringLiteral("Фактический адрес:"), FieldKind::address, {}},
        {"postal_address", QStringLiteral("Почтовый адрес:"), FieldKind::address, {}},
        {"ogrn", QStringLiteral("ОГРН:"), FieldKind::line, QStringLiteral("13 цифр")},
        {"inn", QStringLiteral("ИНН:"), FieldKind::line, QStringLiteral("10 или 12 цифр")},
        {"kpp", QStringLiteral("КПП:"), FieldKind::line, QStringLiteral("9 цифр")},
        {"okato", QStringLiteral("ОКАТО:"), FieldKind::line, {}},
        {"okved", QStringLiteral("ОКВЭД:"), FieldKind::line, {}},
        {"bank_account", QStringLiteral("Расчетный счет:"), FieldKind::line, QStringLiteral("20 цифр")},
        {"director", QStringLiteral("Директор:"), FieldKind::line, {}},
        {"chief_accountant", QStringLiteral("Главный бухгалтер:"), FieldKind::line, {}},
        {"phone", QStringLiteral("Телефон:"), FieldKind::line, QStringLiteral("+7 (999) 123-45-67")},
        {"email", QStringLiteral("E-mail:"), FieldKind::line, QStringLiteral("info@company.ru")},
        {"website", QStringLiteral("Веб-сайт:"), FieldKind::line, QStringLiteral("www.company.ru")},
    };
    return all;
}

} // namespace

CompanyInfoDialog::CompanyInfoDialog(DatabaseManager &db, QWidget *parent) : BaseDialog(parent), db_(db)
{
    setObjectName(QStringLiteral("company_info_dialog"));
    setWindowTitle(QStringLiteral("Сведения о предприятии"));
    setModal(true);
    setFixedSize(600, 700);
    // The form must exist before load() runs: load() walks the widget maps, and with empty maps it
    // would fill nothing and report nothing.
    build_ui();
    load();
}

void CompanyInfoDialog::build_ui()
{
    auto *layout = new QVBoxLayout(this);
    QFormLayout *form = field_builders::make_scrolled_form(this, layout);
    QWidget *content = form->parentWidget();

    for (const Field &field : fields()) {
        const QString column = QLatin1String(field.column);
        if (field.kind == FieldKind::address) {
            QTextEdit *edit = field_builders::make_plain_text_edit(content, column, address_height);
            // Tab moves on to the next field instead of typing a tab.
            edit->setTabChangesFocus(true);
            address_fields_.insert(column, edit);
            form->addRow(field.label, edit);
        } else {
            QLineEdit *edit = field_builders::make_line_edit(content, column, field.placeholder);
            line_fields_.insert(column, edit);
            form->addRow(field.label, edit);
        }
    }
    // value() gives null for a key that is not in the map, so "inn" and "phone" must stay in the
    // table as line fields, or these two calls would dereference null.
    line_fields_.value(QStringLiteral("inn"))->setValidator(new InnValidator(this));
    line_fields_.value(QStringLiteral("phone"))->setValidator(new PhoneValidator(this));

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CompanyInfoDialog::save);
    layout->addWidget(buttons);
}

void CompanyInfoDialog::load()
{
    Record stored = db_.get_company_info();
    // On a server, details nobody has saved yet count as version 0: a first
    // save by another workstation meanwhile is then not overwritten either.
    if (stored.isEmpty() && db_.is_server()) {
        stored.insert(sql::row_version_column, 0);
    }
    keep_loaded(stored);
    // setText() does not consult a validator, so a stored INN or phone is shown as it is, even in
    // a form that could not be typed.
    for (auto it = line_fields_.cbegin(); it != line_fields_.cend(); ++it) {
        // A null column leaves its field empty.
        it.value()->setText(stored.value(it.key()).toString());
    }
    for (auto it = address_fields_.cbegin(); it != address_fields_.cend(); ++it) {
        // Set as plain text, so an address containing something like markup is shown literally.
        it.value()->setPlainText(stored.value(it.key()).toString());
    }
}

Record CompanyInfoDialog::values() const
{
    // An empty field is inserted too, as an empty text: the record holds all sixteen keys, and
    // clearing a field therefore reaches the store.
    Record record;
    for (auto it = line_fields_.cbegin(); it != line_fields_.cend(); ++it) {
        record.insert(it.key(), it.value()->text().trimmed());
    }
    for (auto it = address_fields_.cbegin(); it != address_fields_.cend(); ++it) {
        record.insert(it.key(), it.value()->toPlainText().trimmed());
    }
    return record;
}

void CompanyInfoDialog::save()
{
    // The fields are read inside the lambda, so the write takes what they hold at the moment
    // save_record runs it.
    save_record(QString(), QStringLiteral("Не удалось сохранить сведения о предприятии: "), [this] {
        db_.save_company_info(with_loaded_version(values()));
        return true;
    });
}

void CompanyInfoDialog::reload_record()
{
    // Replaces the text in every field with the stored values, so anything typed and not saved is
    // gone afterwards.
    load();
}
