#pragma once

#include <QString>

// The built-in manual: a contents box linking to eighteen sections, the oil
// colour legend, the hot keys and the profitability formula, as one HTML
// document for a rich-text view.
class ManualDocument
{
public:
    static QString html();
};
