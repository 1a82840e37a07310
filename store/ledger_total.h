#pragma once

#include <QtGlobal>

// How many records a list's filters match and what their amounts add up to,
// however many of them the list shows.
struct LedgerTotal
{
    qint64 count = 0;
    double total = 0.0;
};
