/*
 * Collects sheets, rows and cells in a libxlsxwriter workbook and turns them into a finished file
 * in one last step. Sheets are addressed by the index add_sheet returns; each keeps its own next
 * row and column looks, which write_cell consults. Text values pass through cell_text on their way
 * into a cell. The workbook is tied to the temporary path of file_, and the target is replaced
 * only by the commit that follows an error-free close. A writer destroyed before save succeeded
 * drops both the workbook and the file.
 */
#include "tools/core/workbook_writer.h"

#include "store/replaced_file.h"

#include <xlsxwriter.h>

#include <QDate>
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

// Whether text[i] begins an "_xHHHH_" that readers would decode.
bool is_escape_at(const QString &text, int i)
{
    // The pattern takes seven characters, i to i + 6, so the length test comes first and keeps the
    // at() calls inside the text.
    if (i + 7 > text.size() || text.at(i + 1) != QLatin1Char('x') || text.at(i + 6) != QLatin1Char('_')) {
        return false;
    }
    for (int digit = i + 2; digit < i + 6; ++digit) {
        const char16_t c = text.at(digit).unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

// The result can be longer than the input: a literal "_x0041_" of 7 characters becomes
// "_x005F_x0041_" of 13, which is why cell_text measures the length only afterwards.
QString xml_safe_text(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    const int size = static_cast<int>(text.size());
    for (int i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        // Whole pairs are taken first, so the next branch meets only surrogates without a partner.
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            safe += c;
            safe += text.at(++i);
        } else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF || c.unicode() == 0) {
            // XML 1.0 has no way to write these; a NUL would also end the
            // library's C string there.
            safe += QChar(QChar::ReplacementCharacter);
        } else if (c == QLatin1Char('_') && is_escape_at(text, i)) {
            // Spreadsheet programs read "_xHHHH_" as the character HHHH; a
            // literal one is kept by escaping its underscore, as Excel does.
            safe += QStringLiteral("_x005F_");
        } else {
            // The library writes the other control characters as "_xHHHH_".
            safe += c;
        }
    }
    return safe;
}

} // namespace

WorkbookWriter::WorkbookWriter(const QString &target_path)
    : target_path_(target_path), file_(std::make_unique<ReplacedFile>(target_path))
{
    // If this fails the destructor does not run, since construction never finished; file_ is
    // already built and is destroyed as a member.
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
        // Frees the workbook without writing it. After a failed save workbook_ is already null, so
        // nothing is freed twice.
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
    }
    file_.reset();
}

int WorkbookWriter::add_sheet(const QString &name)
{
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook_, name.toUtf8().constData());
    if (!worksheet) {
        fail(QStringLiteral("не удалось добавить лист «%1»").arg(name));
    }
    sheets_.append({worksheet, 0, {}});
    return static_cast<int>(sheets_.size()) - 1;
}

QString WorkbookWriter::cell_text(const QString &text)
{
    const QString xml_text = xml_safe_text(text);
    if (xml_text.size() <= max_cell_text) {
        return xml_text;
    }
    int length = max_cell_text;
    // A high surrogate at index 32766 would lose its partner at 32767, so the cut then keeps 32766
    // characters.
    if (xml_text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return xml_text.left(length);
}

lxw_format *WorkbookWriter::date_format()
{
    if (!date_format_) {
        date_format_ = workbook_add_format(workbook_);
        if (!date_format_) {
            fail(QStringLiteral("не удалось создать формат даты"));
        }
        format_set_num_format(date_format_, "dd.mm.yyyy");
    }
    return date_format_;
}

lxw_format *WorkbookWriter::money_format()
{
    if (!money_format_) {
        money_format_ = workbook_add_format(workbook_);
        if (!money_format_) {
            fail(QStringLiteral("не удалось создать формат суммы"));
        }
        // The reader shows its own separators for these.
        format_set_num_format(money_format_, "#,##0.00");
    }
    return money_format_;
}

void WorkbookWriter::set_column(int sheet, int column, Look look, double width)
{
    Sheet &target = sheets_[sheet];
    // Columns skipped over start as plain: setting column 3 first makes room for 0 to 3 and leaves
    // 0 to 2 plain.
    if (target.looks.size() <= column) {
        target.looks.resize(column + 1);
    }
    target.looks[column] = look;
    const auto index = static_cast<lxw_col_t>(column);
    // Only the width goes to the library; the look is kept here and applied to each cell as it is
    // written.
    const lxw_error error = worksheet_set_column(target.worksheet, index, index, width, nullptr);
    if (error != LXW_NO_ERROR) {
        fail(QStringLiteral("не удалось задать столбец %1: %2").arg(column + 1).arg(library_message(error)));
    }
}

void WorkbookWriter::write_cell(const Sheet &sheet, int row, int column, const QVariant &value)
{
    // An empty cell still takes up its column, because append_row numbers columns by position in
    // the list.
    if (value.isNull()) {
        return;
    }
    lxw_worksheet *worksheet = sheet.worksheet;
    const auto cell_row = static_cast<lxw_row_t>(row);
    const auto cell_column = static_cast<lxw_col_t>(column);
    const Look look = column < sheet.looks.size() ? sheet.looks.at(column) : Look::plain;
    lxw_error error = LXW_NO_ERROR;
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        // The look matters only for numbers. They all become doubles, which are exact for whole
        // numbers up to 2^53.
        error = worksheet_write_number(worksheet, cell_row, cell_column, value.toDouble(),
                                       look == Look::money ? money_format() : nullptr);
        break;
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // Spreadsheet dates start in 1900; an earlier one stays text.
        if (date.isValid() && date.year() >= 1900 && date.year() <= 9999) {
            lxw_datetime moment = {date.year(), date.month(), date.day(), 0, 0, 0.0};
            error = worksheet_write_datetime(worksheet, cell_row, cell_column, &moment, date_format());
        } else {
            error = worksheet_write_string(worksheet, cell_row, cell_column,
                                           date.toString(Qt::ISODate).toUtf8().constData(), nullptr);
        }
        break;
    }
    default:
        // Other types, such as a bool or a date with time, are written as their QVariant text; a
        // leading "=" stays text because no formula call is used.
        error = worksheet_write_string(worksheet, cell_row, cell_column,
                                       cell_text(value.toString()).toUtf8().constData(), nullptr);
        break;
    }
    if (error != LXW_NO_ERROR) {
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
        write_cell(target, target.next_row, column, values.at(column));
    }
    // Moves on only when the whole row was written; after a throw next_row still names the row
    // that failed.
    ++target.next_row;
}

void WorkbookWriter::save()
{
    // workbook_close frees the workbook whatever its result.
    errno = 0;
    const lxw_error error = workbook_close(workbook_);
    // Copied at once, since later calls may change errno; it was cleared before the close so that
    // a leftover value is not reported.
    const int error_number = errno;
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR) {
        QString message = library_message(error);
        if (error_number != 0) {
            message += QLatin1Char(' ') + system_message(error_number);
        }
        fail(QStringLiteral("не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(target_path_), message));
    }
    file_->commit();
    // Set last: if commit throws, the destructor still discards the file.
    saved_ = true;
}
