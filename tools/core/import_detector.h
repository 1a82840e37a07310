#pragma once

#include "tools/core/csv_reader.h"
#include "tools/core/import_checker.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include <optional>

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

    // A file wider than this is refused: no one maps its columns.
    static constexpr int max_columns = 300;

    // The values each kind's texts are chosen from (income types, expense
    // categories, tax types, cost items), as title keys, by kind.
    using KnownValues = QHash<int, QSet<QString>>; // by static_cast<int>(ImportKind)

    // Throws CsvReadError for a file that is empty, binary, wider than
    // max_columns, or has no data rows below its header.
    static ImportSettings detect(const QString &path, const KnownValues &known = {});

    // The settings that follow from the file's head once the user chose the
    // encoding, delimiter and header row: the guesses of the kind (unless
    // `keep_kind`), mapping, date format and decimal symbol.
    static void guess_from(const QVector<CsvRow> &head, ImportSettings &settings, bool keep_kind);

    // The record (from 1) of column titles, 0 for none, and the kind they suggest.
    static std::pair<int, ImportKind> find_header(const QVector<CsvRow> &head);

    // The kind the titles and the values of the columns suggest together: a
    // column most of whose values a kind knows weighs more than a title
    // ("Статья" over "Дизельное топливо" rows is an expense). An exported
    // sheet's own title decides alone.
    static ImportKind guess_kind(const QVector<CsvRow> &head, int header_row, const KnownValues &known);
};
