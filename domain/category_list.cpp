/*
 * Splits first and trims afterwards, so a blank piece stays as an empty item: "A, ,B" gives "A",
 * "" and "B".
 */
#include "domain/category_list.h"

QStringList split_category_list(const QString &stored)
{
    QStringList items = stored.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (QString &item : items) {
        item = item.trimmed();
    }
    return items;
}
