#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>

struct lxw_format;
struct lxw_workbook;
struct lxw_worksheet;
class ReplacedFile;

// Writes an XLSX workbook of plain cells: numbers as numeric cells, text as
// text cells (never as formulas), null values as empty cells.
//
// The workbook is written under a temporary name beside the target and
// renamed over it only once it closed without error, so a failed export never
// destroys or damages a file already at the target. Every failure throws
// std::runtime_error; the temporary file is removed. The leftovers of an
// export that was killed in the same folder are removed first.
class WorkbookWriter
{
public:
    // The most characters a cell holds; longer texts are cut to it.
    static constexpr int max_cell_text = 32767;

    // How the numbers of a column are shown. A QDate value is always a date
    // cell shown as "31.12.2026", in any column (one before 1900, which
    // spreadsheets cannot hold, its YYYY-MM-DD text).
    enum class Look
    {
        plain,
        // "1 234,50" in the reader's own separators: two decimals, grouped.
        money,
    };

    explicit WorkbookWriter(const QString &target_path);
    ~WorkbookWriter();

    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Adds a sheet after the last one; returns its number (0 for the first).
    int add_sheet(const QString &name);

    // Writes `values` from column A into the row after the last one written
    // on that sheet. An empty list only advances by one row.
    void append_row(int sheet, const QVariantList &values);

    // The look of the cells written into `column` of `sheet` from now on, and
    // the column's width in characters.
    void set_column(int sheet, int column, Look look, double width);

    // Closes the workbook and puts it in place of the target.
    void save();

    // The text as a cell holds it: characters XML cannot carry (U+0000,
    // U+FFFE, U+FFFF, a surrogate without its partner) replaced by U+FFFD, a
    // literal "_xHHHH_" escaped so that readers keep it, cut to max_cell_text,
    // never inside a surrogate pair.
    static QString cell_text(const QString &text);

private:
    struct Sheet
    {
        lxw_worksheet *worksheet = nullptr;
        int next_row = 0;
        QVector<Look> looks;
    };

    void write_cell(const Sheet &sheet, int row, int column, const QVariant &value);
    lxw_format *date_format();
    lxw_format *money_format();
    void discard();

    QString target_path_;
    std::unique_ptr<ReplacedFile> file_;
    lxw_workbook *workbook_ = nullptr;
    // Made when first needed; the workbook owns them.
    lxw_format *date_format_ = nullptr;
    lxw_format *money_format_ = nullptr;
    QVector<Sheet> sheets_;
    bool saved_ = false;
};
