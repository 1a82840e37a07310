#pragma once

#include <QString>

// The built-in manual: a contents box linking to eighteen sections, the oil
// colour legend, the hot keys, the profitability formula and the window of
// profitability per vehicle, as one HTML document for a rich-text view.
class ManualDocument
{
public:
    static QString html();
};
