/*
 * Writes an Excel workbook through libxlsxwriter into the temporary path that ReplacedFile
 * supplies, and commits that file only after the library has closed the workbook without error.
 * add_sheet returns the index that append_row takes, and every sheet remembers its own next free
 * row. Library failures are thrown as std::runtime_error. A writer destroyed before save frees the
 * workbook without writing it.
 */
#include "tools/workbook_writer.h"

#include "store/replaced_file.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

QString system_message(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QString library_message(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString &target_path)
    : target_path_(target_path), file_(std::make_unique<ReplacedFile>(target_path))
{
    workbook_ = workbook_new(QFile::encodeName(file_->temp_path()).constData());
    if (!workbook_) {
        fail(QStringLiteral("не удалось создать книгу"));
    }
}

WorkbookWriter::~WorkbookWriter()
{
    if (!saved_) {
        discard();
    }
}

void WorkbookWriter::discard()
{
    if (workbook_) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
    }
}

int WorkbookWriter::add_sheet(const QString &name)
{
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook_, name.toUtf8().constData());
    if (!worksheet) {
        fail(QStringLiteral("не удалось добавить лист «%1»").arg(name));
    }
    // Row numbers start at 0, and the sheet's position in this list is the number callers pass to
    // append_row.
    sheets_.append({worksheet, 0});
    return static_cast<int>(sheets_.size()) - 1;
}

QString WorkbookWriter::cell_text(const QString &text)
{
    if (text.size() <= max_cell_text) {
        return text;
    }
    int length = max_cell_text;
    // The limit counts UTF-16 units, so the cut could fall inside a surrogate pair. When the last
    // kept unit is the first half of a pair it is dropped too, leaving one unit less than the
    // limit.
    if (text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

void WorkbookWriter::write_cell(lxw_worksheet *worksheet, int row, int column, const QVariant &value)
{
    // A null value leaves its cell empty; append_row still moves on to the next column, so later
    // values stay under their headings.
    if (value.isNull()) {
        return;
    }
    const auto cell_row = static_cast<lxw_row_t>(row);
    const auto cell_column = static_cast<lxw_col_t>(column);
    lxw_error error = LXW_NO_ERROR;
    // Only the listed numeric types become number cells. Everything else, booleans and dates
    // included, is written as the text QVariant gives for it.
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        error = worksheet_write_number(worksheet, cell_row, cell_column, value.toDouble(), nullptr);
        break;
    default:
        error = worksheet_write_string(worksheet, cell_row, cell_column,
                                       cell_text(value.toString()).toUtf8().constData(), nullptr);
        break;
    }
    if (error != LXW_NO_ERROR) {
        // Indexes count from 0 but the message counts from 1: row 0, column 2 is reported as row
        // 1, column 3.
        fail(QStringLiteral("не удалось записать ячейку (строка %1, столбец %2): %3")
                 .arg(row + 1)
                 .arg(column + 1)
                 .arg(library_message(error)));
    }
}

void WorkbookWriter::append_row(int sheet, const QVariantList &values)
{
    Sheet &target = sheets_[sheet];
    for (int column = 0; column < values.size(); ++column) {
        write_cell(target.worksheet, target.next_row, column, values.at(column));
    }
    // Advances once per call, so an empty list of values leaves a blank row.
    ++target.next_row;
}

void WorkbookWriter::save()
{
    // workbook_close frees the workbook whatever its result.
    errno = 0;
    const lxw_error error = workbook_close(workbook_);
    // Copied at once, before later calls can change errno.
    const int error_number = errno;
    // Cleared before any throw, so that the destructor's discard does not free the workbook a
    // second time.
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR) {
        QString message = library_message(error);
        if (error_number != 0) {
            message += QLatin1Char(' ') + system_message(error_number);
        }
        fail(QStringLiteral("не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(target_path_), message));
    }
    // If commit throws, saved_ stays false; the destructor then calls discard, which finds no
    // workbook and does nothing.
    file_->commit();
    saved_ = true;
}
