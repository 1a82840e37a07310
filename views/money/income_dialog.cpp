/*
 * Sets up the shared ledger entry dialog for incomes: wording, the column that holds the kind, and
 * the database methods to call.
 */
#include "views/money/income_dialog.h"

namespace {

LedgerEntryDialog::Setup income_setup()
{
    LedgerEntryDialog::Setup setup;
    setup.object_name = QStringLiteral("income_dialog");
    setup.add_title = QStringLiteral("Добавить доход");
    setup.edit_title = QStringLiteral("Редактировать доход");
    setup.kind_label = QStringLiteral("Тип дохода:");
    setup.kind_column = QStringLiteral("income_type");
    setup.amount_refusal = QStringLiteral("Введите сумму дохода (больше 0)");
    setup.kind_refusal = QStringLiteral("Введите тип дохода");
    setup.failure_lead_in = QStringLiteral("Не удалось сохранить доход: ");
    // Only the methods' addresses are stored; the base class receives the database to call them
    // on.
    setup.read_kinds = &DatabaseManager::get_income_categories;
    setup.read_entry = &DatabaseManager::get_income_by_id;
    setup.add_entry = &DatabaseManager::add_income;
    setup.update_entry = &DatabaseManager::update_income;
    return setup;
}

} // namespace

// The setup is built before the base class is, so it cannot use members of this object.
IncomeDialog::IncomeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &income_id)
    : LedgerEntryDialog(db, parent, income_id, income_setup())
{}
