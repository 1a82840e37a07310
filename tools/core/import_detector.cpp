/*
 * Guesses the import settings from the first records of a file. detect() finds the CSV format,
 * reads the head, picks the header row and the kind, then has guess_from() map the columns and
 * choose the date format and decimal symbol. The order matters: the mapping needs the kind and
 * header row, and the samples for both formats are picked through the mapping. Files that are
 * empty, too wide or without a record below the header end in a CsvReadError.
 */
#include "tools/core/import_detector.h"

#include <algorithm>

namespace {

// Collects the cells below the header whose column is mapped to a field of one of `types`. The
// mapping has to be made for this same `kind`, since its numbers index kind.fields.
QStringList samples_of(const QVector<CsvRow> &head, int header_row, const QVector<int> &mapping,
                       const ImportKindInfo &kind, std::initializer_list<ImportFieldType> types)
{
    QStringList samples;
    for (const CsvRow &row : head) {
        if (row.number <= header_row) {
            continue;
        }
        for (int column = 0; column < row.fields.size(); ++column) {
            // A row may be wider than the mapping; its extra cells count as unmapped.
            const int field = column < mapping.size() ? mapping.at(column) : -1;
            if (field < 0) {
                continue;
            }
            if (std::find(types.begin(), types.end(), kind.fields.at(field).type) != types.end()) {
                samples.append(row.fields.at(column));
            }
        }
    }
    return samples;
}

QStringList all_cells(const QVector<CsvRow> &head, int header_row)
{
    QStringList cells;
    for (const CsvRow &row : head) {
        if (row.number > header_row) {
            cells.append(row.fields);
        }
    }
    return cells;
}

// The kind an exported sheet names in a row above its header.
std::optional<ImportKind> sheet_title_kind(const QVector<CsvRow> &head, int header_row)
{
    std::optional<ImportKind> found;
    for (const CsvRow &row : head) {
        // Rows come in file order, so the search can stop at the header. With header_row 0 it
        // stops at the first row and finds no title.
        if (row.number >= header_row) {
            break;
        }
        const QString title = import_kinds::title_key(row.fields.value(0));
        for (const ImportKindInfo &kind : import_kinds::all()) {
            if (!title.isEmpty() && title == import_kinds::title_key(kind.sheet_title)) {
                found = kind.kind;
            }
        }
    }
    return found;
}

// Whether some column's values are mostly ones `known` holds.
bool values_known(const QVector<CsvRow> &head, int header_row, const QSet<QString> &known)
{
    // A kind without known values gets no credit from its columns.
    if (known.isEmpty()) {
        return false;
    }
    QHash<int, std::pair<int, int>> columns; // column -> (known, non-empty)
    for (const CsvRow &row : head) {
        if (row.number <= header_row || !row.error.isEmpty()) {
            continue;
        }
        for (int column = 0; column < row.fields.size(); ++column) {
            const QString key = import_kinds::title_key(row.fields.at(column));
            if (key.isEmpty()) {
                continue;
            }
            auto &counts = columns[column];
            ++counts.second;
            if (known.contains(key)) {
                ++counts.first;
            }
        }
    }
    for (const auto &counts : columns) {
        // More than half is needed: 3 known of 5 filled cells pass (6 > 5), 2 of 4 do not (4 > 4
        // fails). Blank cells are not counted.
        if (counts.first * 2 > counts.second) {
            return true;
        }
    }
    return false;
}

// Stops a file with too many columns before a mapping as wide as its widest row is built from it.
void check_width(const QVector<CsvRow> &head)
{
    for (const CsvRow &row : head) {
        if (row.fields.size() > ImportDetector::max_columns) {
            throw CsvReadError(QStringLiteral("В строке %1 файла %2 столбцов, а загружается не больше %3: "
                                              "проверьте разделитель или сохраните только нужные столбцы.")
                                   .arg(row.number)
                                   .arg(row.fields.size())
                                   .arg(ImportDetector::max_columns));
        }
    }
}

} // namespace

// A sheet title above the header decides at once. Otherwise kinds compete by matching column
// titles plus a bonus for a column of values known for that kind.
ImportKind ImportDetector::guess_kind(const QVector<CsvRow> &head, int header_row, const KnownValues &known)
{
    if (const std::optional<ImportKind> titled = sheet_title_kind(head, header_row)) {
        return *titled;
    }
    QStringList titles;
    for (const CsvRow &row : head) {
        if (row.number == header_row) {
            titles = row.fields;
        }
    }
    const ImportKind by_titles = find_header(head).second;
    ImportKind best = by_titles;
    int best_score = -1;
    for (const ImportKindInfo &kind : import_kinds::all()) {
        // The bonus outweighs up to two more matching titles: a kind with 2 matches and known
        // values scores 5 and beats one with 4 matches.
        const int score = ImportChecker::header_matches(kind.kind, titles) +
                          (values_known(head, header_row, known.value(static_cast<int>(kind.kind))) ? 3 : 0);
        // Ties go to what the titles alone say.
        if (score > best_score || (score == best_score && kind.kind == by_titles)) {
            best_score = score;
            best = kind.kind;
        }
    }
    return best;
}

// Returns the row and kind with the most matching titles; on equal scores the earlier row, then
// the earlier kind, stays. If no row has two matches, the row is 0 and the kind stays incomes. A
// sheet title above the row found overrides the kind, not the row.
std::pair<int, ImportKind> ImportDetector::find_header(const QVector<CsvRow> &head)
{
    int best_row = 0;
    int best_score = 1; // one matching title may be chance
    ImportKind best_kind = ImportKind::incomes;
    for (const CsvRow &row : head) {
        if (row.number > header_search_records) {
            break;
        }
        for (const ImportKindInfo &kind : import_kinds::all()) {
            const int score = ImportChecker::header_matches(kind.kind, row.fields);
            if (score > best_score) {
                best_score = score;
                best_row = row.number;
                best_kind = kind.kind;
            }
        }
    }
    // An exported sheet names its kind in its first row.
    return {best_row, sheet_title_kind(head, best_row).value_or(best_kind)};
}

void ImportDetector::guess_from(const QVector<CsvRow> &head, ImportSettings &settings, bool keep_kind)
{
    check_width(head);
    // find_header() is asked for the kind alone here; the header row already in `settings` is kept
    // and has to be set by the caller.
    if (!keep_kind) {
        settings.kind = find_header(head).second;
    }
    const ImportKindInfo &kind = import_kinds::info(settings.kind);
    int width = 0;
    QStringList titles;
    for (const CsvRow &row : head) {
        if (row.number == settings.header_row) {
            titles = row.fields;
        }
        if (row.number > settings.header_row) {
            width = std::max(width, static_cast<int>(row.fields.size()));
        }
    }
    width = std::max(width, static_cast<int>(titles.size()));
    settings.mapping = ImportChecker::suggest_mapping(settings.kind, titles);
    // Data rows can be wider than the header. With 3 titles and a row of 5 cells the mapping grows
    // to 5, and columns 3 and 4 are set to -1 below; resize() fills them with 0, which would map
    // them to the first field.
    settings.mapping.resize(width);
    for (int column = static_cast<int>(titles.size()); column < width; ++column) {
        settings.mapping[column] = -1;
    }

    // Cells of the mapped date columns are the better evidence; when there are none, for example
    // in a file without a header, all cells below the header row are tried. The amounts are
    // handled the same way.
    QStringList dates = samples_of(head, settings.header_row, settings.mapping, kind, {ImportFieldType::date});
    settings.date_format =
        import_values::detect_date_format(dates.isEmpty() ? all_cells(head, settings.header_row) : dates);
    QStringList amounts = samples_of(head, settings.header_row, settings.mapping, kind,
                                     {ImportFieldType::money, ImportFieldType::service_cost});
    settings.decimal_symbol =
        import_values::detect_decimal_symbol(amounts.isEmpty() ? all_cells(head, settings.header_row) : amounts);
}

ImportSettings ImportDetector::detect(const QString &path, const KnownValues &known)
{
    ImportSettings settings;
    settings.format = CsvReader::detect(path);
    const QVector<CsvRow> head = CsvReader(path, settings.format).read_first(head_records);
    if (head.isEmpty()) {
        throw CsvReadError(QStringLiteral("Файл пуст: в нём нет ни одной строки."));
    }
    check_width(head);
    const auto [header_row, kind] = find_header(head);
    settings.header_row = header_row;
    // Without known values the kind found along with the header stands.
    settings.kind = known.isEmpty() ? kind : guess_kind(head, header_row, known);
    // Record numbers start from 1, so with header_row 0 this does not trigger; otherwise it means
    // that the header is the last record read.
    if (head.last().number <= header_row) {
        throw CsvReadError(QStringLiteral("В файле нет строк с данными: только заголовок."));
    }
    // The kind is settled above, so it is kept: guessing it again from titles alone could undo
    // what the known values decided.
    guess_from(head, settings, true);
    return settings;
}
