#pragma once

#include <QString>
#include <QStringList>

// Splits a comma-separated category list as the settings store it: at every
// comma, each piece trimmed, empty and repeated pieces kept in their order.
// An empty text gives one empty item, so the result is never empty.
QStringList split_category_list(const QString &stored);
