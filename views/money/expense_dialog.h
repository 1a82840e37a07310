#pragma once

#include "views/money/ledger_entry_dialog.h"

// Adds an expense or edits one; see LedgerEntryDialog.
class ExpenseDialog : public LedgerEntryDialog
{
    Q_OBJECT

public:
    ExpenseDialog(DatabaseManager &db, QWidget *parent, const OptionalId &expense_id = std::nullopt);
};
