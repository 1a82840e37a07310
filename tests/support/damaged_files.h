#pragma once

#include <QString>

// Rebuilds the incomes' date index of the database at `path` on another
// column and puts the program's definition back: every page sound, the index
// disagreeing with its table, which only a full integrity check finds.
void put_stray_index(const QString &path);
