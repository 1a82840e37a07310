#pragma once

#include "views/money/ledger_entry_dialog.h"

// Adds an income or edits one; see LedgerEntryDialog.
class IncomeDialog : public LedgerEntryDialog
{
    Q_OBJECT

public:
    IncomeDialog(DatabaseManager &db, QWidget *parent, const OptionalId &income_id = std::nullopt);
};
