#pragma once

#include "store/record.h"

#include <QString>
#include <QVector>

#include <utility>

// The records one import adds, stored all together or not at all.
struct ImportBatch
{
    QString table;     // one of the tables an import writes to
    QString file_name; // for the journal
    RecordList rows;   // the columns to write; stamps are added when stored
    // Infrastructure cost items the import adds first, as (kind code, name).
    // A row's category_id of -(k + 1) stands for the k-th of them.
    QVector<std::pair<QString, QString>> new_cost_items;
};
