/*
 * Emits figures_changed whenever a money tab's records have changed.
 */
#include "views/money/ledger_tab.h"

void LedgerTab::after_change()
{
    Q_EMIT figures_changed();
}
