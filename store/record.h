#pragma once

#include <QVariantMap>
#include <QVector>

#include <optional>

// A row read from the store: column name -> null, integer (qlonglong), real
// (double) or text (QString). Also used as the column map of a write.
using Record = QVariantMap;
using RecordList = QVector<Record>;
using OptionalRecord = std::optional<Record>;
