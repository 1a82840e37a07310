/*
 * Turns the general ledger entry dialog into one for expenses by handing its base class a
 * filled-in Setup of texts and store calls; the constructor adds no behaviour of its own.
 */
#include "views/money/expense_dialog.h"

namespace {

LedgerEntryDialog::Setup expense_setup()
{
    LedgerEntryDialog::Setup setup;
    setup.object_name = QStringLiteral("expense_dialog");
    setup.add_title = QStringLiteral("Добавить расход");
    setup.edit_title = QStringLiteral("Редактировать расход");
    setup.kind_label = QStringLiteral("Категория:");
    setup.kind_column = QStringLiteral("category");
    setup.amount_refusal = QStringLiteral("Введите сумму расхода (больше 0)");
    setup.kind_refusal = QStringLiteral("Введите категорию расхода");
    setup.failure_lead_in = QStringLiteral("Не удалось сохранить расход: ");
    // From here on the setup holds pointers to DatabaseManager members, not results: nothing is
    // read while it is being built, and each member must fit the type of its Setup field.
    setup.read_kinds = &DatabaseManager::get_expense_categories;
    setup.read_entry = &DatabaseManager::get_expense_by_id;
    setup.add_entry = &DatabaseManager::add_expense;
    setup.update_entry = &DatabaseManager::update_expense;
    setup.add_fuel_entry = &DatabaseManager::add_fuel_expense;
    setup.update_fuel_entry = &DatabaseManager::update_fuel_expense;
    return setup;
}

} // namespace

ExpenseDialog::ExpenseDialog(DatabaseManager &db, QWidget *parent, const OptionalId &expense_id)
    : LedgerEntryDialog(db, parent, expense_id, expense_setup())
{}
