#pragma once

#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"

#include <QString>
#include <QVector>

// Guesses how to read a file to import from its beginning: encoding and
// delimiter, the row of column titles (below a sheet's title, as an exported
// sheet saved as CSV has it), the kind of records, the mapping of the
// columns, the date format and the decimal symbol.
class ImportDetector
{
public:
    // How many records the guesses look at.
    static constexpr int head_records = 60;
    // The header is looked for among the first records only.
    static constexpr int header_search_records = 10;

    // Throws CsvReadError for a file that is empty, binary, or has no data
    // rows below its header.
    static ImportSettings detect(const QString &path);

    // The settings that follow from the file's head once the user chose the
    // encoding, delimiter and header row: the guesses of the kind (unless
    // `keep_kind`), mapping, date format and decimal symbol.
    static void guess_from(const QVector<CsvRow> &head, ImportSettings &settings, bool keep_kind);

    // The record (from 1) of column titles, 0 for none, and the kind they suggest.
    static std::pair<int, ImportKind> find_header(const QVector<CsvRow> &head);
};
