#pragma once

#include <QString>

// The built-in manual: a contents box linking to twenty-one sections (the
// oil colour legend among them, the CSV import, printing and PDF, and the
// window of profitability per vehicle last), the hot keys and the
// profitability formula, as one HTML document for a rich-text view.
class ManualDocument
{
public:
    static QString html();
};
