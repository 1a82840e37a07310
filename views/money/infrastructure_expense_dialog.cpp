/*
 * Edits one infrastructure cost, or enters a new one, in a form where the chosen kind decides
 * which cost items can be picked. The constructor builds the fields, loads the cost if there is
 * one and only then starts listening for changes of kind. Saving goes through the base dialog's
 * save_record(), and reload_record() puts the stored values back into the form. Wherever a cost is
 * loaded, its kind must be set before its item, because the item is looked for in that kind's
 * list.
 */
#include "views/money/infrastructure_expense_dialog.h"

#include "app/base/guarded_call.h"
#include "app/base/user_prompt.h"
#include "domain/clock.h"
#include "domain/infra_category_type.h"
#include "views/field_builders.h"
#include "views/money/money_form.h"
#include "views/record_values.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QTextEdit>
#include <QVBoxLayout>

#include <exception>

InfrastructureExpenseDialog::InfrastructureExpenseDialog(DatabaseManager &db, QWidget *parent,
                                                         const OptionalId &expense_id)
    : BaseDialog(parent), db_(db), expense_id_(expense_id)
{
    setObjectName(QStringLiteral("infrastructure_expense_dialog"));
    setWindowTitle(expense_id_ ? QStringLiteral("Редактировать расход") : QStringLiteral("Добавить расход"));
    setModal(true);
    setFixedSize(500, 300);

    build_form();

    // A cost that is gone leaves the new-cost values in place.
    const OptionalRecord cost = expense_id_ ? db_.get_infrastructure_expense_by_id(*expense_id_) : std::nullopt;
    // The reads in this constructor are not guarded, so a failure leaves it as an exception and no
    // dialog is created; whoever opens the dialog must expect that.
    if (cost) {
        keep_loaded(*cost);
        record_values::load_date(date_, cost->value(QStringLiteral("date")));
        const int kind =
            category_type_->findData(record_values::plain_text(cost->value(QStringLiteral("category_type"))));
        // A kind code missing from the list gives -1; the first kind then stays selected.
        if (kind >= 0) {
            category_type_->setCurrentIndex(kind);
        }
    }
    // Needed for a new cost too, as nothing else fills the items of the initial kind. It stands
    // between the two loading steps because select_id() below needs the right list in place.
    fill_items();
    if (cost) {
        record_values::select_id(category_, cost->value(QStringLiteral("category_id")));
        record_values::load_number(amount_, cost->value(QStringLiteral("amount")));
        description_->setPlainText(record_values::plain_text(cost->value(QStringLiteral("description"))));
    }
    // Connected last: the loading above has read the items once already.
    connect(category_type_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &InfrastructureExpenseDialog::on_kind_changed);
}

void InfrastructureExpenseDialog::build_form()
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout();

    date_ = field_builders::make_date_edit(this, QStringLiteral("date"));
    date_->setDate(Clock::today());
    form->addRow(QStringLiteral("Дата:"), date_);

    category_type_ = field_builders::make_combo_box(this, QStringLiteral("category_type"));
    for (const InfraCategoryType &kind : InfraCategoryType::all()) {
        // The name is for display, the code is the item's data: loading finds a kind by its code,
        // and fill_items() queries with it.
        category_type_->addItem(kind.display_name(), kind.code());
    }
    category_type_->setCurrentIndex(0);
    form->addRow(QStringLiteral("Вид затрат:"), category_type_);

    category_ = field_builders::make_combo_box(this, QStringLiteral("category_id"));
    form->addRow(QStringLiteral("Статья расходов:"), category_);

    amount_ = money_form::make_amount_field(this);
    form->addRow(QStringLiteral("Сумма:"), amount_);

    description_ = field_builders::make_plain_text_edit(this, QStringLiteral("description"), 80);
    form->addRow(QStringLiteral("Описание:"), description_);

    layout->addLayout(form);

    QDialogButtonBox *buttons = field_builders::make_ok_cancel_buttons(this);
    connect(buttons, &QDialogButtonBox::accepted, this, &InfrastructureExpenseDialog::save);
    layout->addWidget(buttons);
}

void InfrastructureExpenseDialog::fill_items()
{
    // Read before the box is cleared, so if the store throws, the old items are still there and
    // the caller decides what becomes of them.
    const RecordList items = db_.get_infrastructure_categories_by_type(category_type_->currentData().toString());
    category_->clear();
    for (const Record &item : items) {
        category_->addItem(record_values::plain_text(item.value(QStringLiteral("name"))),
                           QVariant(item.value(QStringLiteral("id")).toLongLong()));
    }
    // With no items the index is -1 and currentData() is invalid, which values() turns into a null
    // category_id.
    category_->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void InfrastructureExpenseDialog::on_kind_changed()
{
    if (!run_guarded(this, objectName(), [this] { fill_items(); })) {
        // After a failed read the box still holds the previous kind's items. Emptying it keeps one
        // of them from being saved under the newly chosen kind.
        category_->clear();
    }
}

Record InfrastructureExpenseDialog::values() const
{
    Record record;
    record.insert(QStringLiteral("date"), date_->date().toString(Qt::ISODate));
    // Null with an empty list: the store refuses the row and says why.
    const QVariant category_id = category_->currentData();
    record.insert(QStringLiteral("category_id"),
                  category_id.isNull() ? QVariant() : QVariant(category_id.toLongLong()));
    // Amount and description go in as entered, apart from trimming the blanks around the text; the
    // check for a positive amount is made in save().
    record.insert(QStringLiteral("amount"), amount_->value());
    record.insert(QStringLiteral("description"), description_->toPlainText().trimmed());
    return record;
}

void InfrastructureExpenseDialog::save()
{
    // An empty text means there is nothing to refuse. An amount of 0 gives the refusal, while 0.01
    // passes.
    save_record(!(amount_->value() > 0.0) ? QStringLiteral("Введите сумму расхода (больше 0)") : QString(),
                QStringLiteral("Не удалось сохранить расход: "), [this] {
                    const Record record = values();
                    if (expense_id_) {
                        // The update carries the version remembered by keep_loaded(), and its
                        // result is passed on to save_record(). Adding yields no such result, so
                        // that branch reports true unless the store throws.
                        return db_.update_infrastructure_expense(*expense_id_, with_loaded_version(record));
                    }
                    db_.add_infrastructure_expense(record);
                    return true;
                });
}

void InfrastructureExpenseDialog::reload_record()
{
    // Valid for an existing cost only, since expense_id_ is dereferenced without a test.
    const OptionalRecord cost = db_.get_infrastructure_expense_by_id(*expense_id_);
    if (!cost) {
        report_vanished_record();
        return;
    }
    // The remembered record must be replaced along with the fields, or the next save would send
    // the old version with the newly loaded values.
    keep_loaded(*cost);
    record_values::load_date(date_, cost->value(QStringLiteral("date")));
    // The kind's change fills its items.
    const int kind = category_type_->findData(record_values::plain_text(cost->value(QStringLiteral("category_type"))));
    if (kind >= 0) {
        // The signal is connected by now, so a different kind refills the items at once. If the
        // kind is unchanged no signal comes, and the list already present serves the selection
        // below.
        category_type_->setCurrentIndex(kind);
    }
    record_values::select_id(category_, cost->value(QStringLiteral("category_id")));
    record_values::load_number(amount_, cost->value(QStringLiteral("amount")));
    description_->setPlainText(record_values::plain_text(cost->value(QStringLiteral("description"))));
}
