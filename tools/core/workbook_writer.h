#pragma once

#include <QString>
#include <QVariantList>
#include <QVector>

#include <memory>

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

    explicit WorkbookWriter(const QString &target_path);
    ~WorkbookWriter();

    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Adds a sheet after the last one; returns its number (0 for the first).
    int add_sheet(const QString &name);

    // Writes `values` from column A into the row after the last one written
    // on that sheet. An empty list only advances by one row.
    void append_row(int sheet, const QVariantList &values);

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
    };

    void write_cell(lxw_worksheet *worksheet, int row, int column, const QVariant &value);
    void discard();

    QString target_path_;
    std::unique_ptr<ReplacedFile> file_;
    lxw_workbook *workbook_ = nullptr;
    QVector<Sheet> sheets_;
    bool saved_ = false;
};
