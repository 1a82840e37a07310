#pragma once

#include "views/record_tab.h"

// A money tab: every change moves the overview figures.
class LedgerTab : public RecordTab
{
    Q_OBJECT

public:
    using RecordTab::RecordTab;

protected:
    void after_change() override;
};
