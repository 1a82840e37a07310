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

// What the import journal held when an import's check began: another
// import or an undo committed since changes it. An import compares it again
// under the journal's lock before it stores a row.
struct ImportJournalMark
{
    qint64 last_import = 0;
    // The last import's highest record id. Record ids are never given again,
    // so an undo followed by another import numbered as the one undone still
    // moves it.
    qint64 last_record = 0;

    bool operator==(const ImportJournalMark &other) const
    {
        return last_import == other.last_import && last_record == other.last_record;
    }
    bool operator!=(const ImportJournalMark &other) const { return !(*this == other); }
};
