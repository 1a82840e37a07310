#include "tools/core/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <csv.h>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr qint64 chunk_bytes = 64 * 1024;
const QByteArray utf8_bom("\xEF\xBB\xBF");

QString binary_message()
{
    return QStringLiteral("Файл не похож на таблицу CSV: в нём есть двоичные данные.");
}

QString long_record_message(int number)
{
    return QStringLiteral("Строка %1 длиннее 1 МБ: файл не похож на таблицу CSV.").arg(number);
}

QString open_quote_message()
{
    return QStringLiteral("кавычка в начале поля не закрыта: поле тянется дальше конца строки "
                          "(строка пропущена, следующие строки прочитаны отдельно)");
}

QString not_utf8_message()
{
    return QStringLiteral("в строке есть байты не в кодировке UTF-8 (часть файла, видимо, в другой кодировке): "
                          "строка пропущена");
}

QString utf8_in_1251_message()
{
    return QStringLiteral("строка записана в UTF-8, а файл читается как Windows-1251: строка пропущена");
}

enum class Utf8
{
    ascii,   // no byte above 127
    valid,   // well-formed UTF-8 with letters beyond ASCII
    invalid, // no UTF-8
};

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF); with `open_end`, a letter cut off at the end still counts.
Utf8 classify_utf8(const char *data, qint64 size, bool open_end = false)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    bool ascii = true;
    qint64 index = 0;
    while (index < size) {
        const unsigned char lead = bytes[index];
        if (lead < 0x80) {
            ++index;
            continue;
        }
        ascii = false;
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return Utf8::invalid;
        }
        for (int follow = 1; follow < length; ++follow) {
            if (index + follow >= size) {
                return open_end ? Utf8::valid : Utf8::invalid;
            }
            const unsigned char byte = bytes[index + follow];
            if (byte < (follow == 1 ? low : 0x80) || byte > (follow == 1 ? high : 0xBF)) {
                return Utf8::invalid;
            }
        }
        index += length;
    }
    return ascii ? Utf8::ascii : Utf8::valid;
}

// Only the space is trimmed around unquoted fields: a tab may be the delimiter.
int is_space(unsigned char c)
{
    return c == CSV_SPACE ? 1 : 0;
}

// A libcsv parser, freed on every path.
class CsvParser
{
public:
    explicit CsvParser(char delimiter)
    {
        if (csv_init(&parser_, 0) != CSV_SUCCESS) {
            throw CsvReadError(out_of_memory_message());
        }
        csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&parser_, is_space);
    }
    ~CsvParser() { csv_free(&parser_); }
    CsvParser(const CsvParser &) = delete;
    CsvParser &operator=(const CsvParser &) = delete;

    void parse(const char *bytes, qint64 size, void (*on_field)(void *, size_t, void *), void (*on_row)(int, void *),
               void *data)
    {
        const auto length = static_cast<size_t>(size);
        if (csv_parse(&parser_, bytes, length, on_field, on_row, data) != length) {
            throw CsvReadError(out_of_memory_message());
        }
    }

private:
    static QString out_of_memory_message() { return QStringLiteral("Недостаточно памяти для чтения файла."); }

    csv_parser parser_{};
};

// Splits bytes into records with libcsv, which it hands the file a line at a
// time: a record can only end at the end of a line, so the line a record
// starts on is known, and blank lines, which libcsv passes over, are counted.
// The bytes of the record being read are kept until it ends, so that a quote
// left open can be read again line by line by a new parser.
class RecordParser
{
public:
    RecordParser(char delimiter, CsvEncoding encoding, const CsvReader::RowHandler &on_row)
        : delimiter_(delimiter)
        , windows_1251_(encoding == CsvEncoding::windows_1251)
        , on_row_(on_row)
        , parser_(std::make_unique<CsvParser>(delimiter))
    {
        if (windows_1251_) {
            codec_ = QTextCodec::codecForName("Windows-1251");
        }
        record_.reserve(4096);
        field_bytes_.reserve(4096);
    }

    // False once the handler asked to stop.
    bool feed(const QByteArray &bytes)
    {
        run(bytes, false);
        return !stopped_;
    }

    bool finish()
    {
        run({}, true);
        return !stopped_;
    }

    int rows() const { return lines_; }

private:
    void run(QByteArray input, bool at_end)
    {
        qint64 pos = 0;
        while (!stopped_) {
            if (pos >= input.size()) {
                if (!at_end || !end_of_input()) {
                    return;
                }
                // A record taken apart again: its later lines are read anew.
                input = take_rest();
                pos = 0;
                continue;
            }
            qint64 end = line_end(input, pos);
            const bool line_break = end < input.size();
            if (line_break) {
                ++end;
            }
            if (take(input.constData() + pos, end - pos, line_break)) {
                input = take_rest() + input.mid(static_cast<int>(end));
                pos = 0;
                continue;
            }
            pos = end;
        }
    }

    // Where the line from `from` ends: at its CR or LF, or the end of `bytes`.
    static qint64 line_end(const QByteArray &bytes, qint64 from)
    {
        const char *start = bytes.constData() + from;
        const auto length = static_cast<size_t>(bytes.size() - from);
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', length));
        const size_t before_lf = lf != nullptr ? static_cast<size_t>(lf - start) : length;
        const auto *cr = static_cast<const char *>(std::memchr(start, '\r', before_lf));
        return from + static_cast<qint64>(cr != nullptr ? cr - start : before_lf);
    }

    // Takes `size` bytes of one line, ending in its line break when
    // `line_break`; true when the record turned out to be broken.
    bool take(const char *bytes, qint64 size, bool line_break)
    {
        if (after_cr_ && size == 1 && bytes[0] == '\n') {
            // The LF of a CRLF: the line already ended.
            after_cr_ = false;
            parser_->parse(bytes, size, on_field, on_row, this);
            if (row_open_) {
                record_.append('\n');
                if (first_break_after_cr_) {
                    first_break_end_ = record_.size();
                    first_break_after_cr_ = false;
                }
            }
            return false;
        }
        after_cr_ = false;
        first_break_after_cr_ = false;
        if (line_bytes_ == 0) {
            line_start_ = record_.size();
        }
        if (!row_open_ && line_blank_) {
            const qint64 text = line_break ? size - 1 : size;
            if (std::any_of(bytes, bytes + text, [](char c) { return c != ' '; })) {
                line_blank_ = false;
                row_open_ = true;
                row_number_ = lines_ + 1;
            }
        }
        line_bytes_ += size;
        parser_->parse(bytes, size, on_field, on_row, this);
        if (record_.size() + size > CsvReader::max_record_bytes) {
            throw CsvReadError(long_record_message(row_open_ ? row_number_ : lines_ + 1));
        }
        // A line that ends a record or is blank is not kept: the record's bytes are
        // only needed to read it again.
        if (!line_break || broken_ || (row_open_ && !row_ended_)) {
            record_.append(bytes, static_cast<int>(size));
        }
        if (!line_break) {
            return false;
        }
        after_cr_ = bytes[size - 1] == '\r';
        return end_line();
    }

    // After a line's break; true when the record turned out to be broken.
    bool end_line()
    {
        line_bytes_ = 0;
        if (broken_) {
            return true;
        }
        if (row_ended_ || !row_open_) {
            // A row of the sheet: a record, however many lines its quotes hold, or a blank line.
            ++lines_;
            const bool ended = row_ended_;
            reset_record();
            if (ended) {
                hand_on();
            }
            return false;
        }
        // The line ended inside quotes.
        ++quoted_breaks_;
        if (first_break_end_ < 0) {
            first_break_end_ = record_.size();
            first_break_after_cr_ = after_cr_;
        }
        if (field_ended_) {
            field_start_ = line_start_;
            field_ended_ = false;
        }
        return quoted_breaks_ > CsvReader::max_quoted_lines ||
               record_.size() - field_start_ > CsvReader::max_quoted_bytes;
    }

    // At the end of the input; true when the record turned out to be broken.
    bool end_of_input()
    {
        if (line_bytes_ > 0) {
            // The last line, without its line break: one is given to libcsv.
            const char line_feed = '\n';
            parser_->parse(&line_feed, 1, on_field, on_row, this);
            if (end_line()) {
                return true;
            }
        }
        // A quote the file leaves open.
        return row_open_;
    }

    // The broken record's first line as a row with an error; the bytes after
    // it, to be read again by a new parser.
    QByteArray take_rest()
    {
        const qint64 line_end = first_break_end_ >= 0 ? first_break_end_ : record_.size();
        QByteArray line = record_.left(static_cast<int>(line_end));
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        QByteArray rest = record_.mid(static_cast<int>(line_end));
        const bool cr_pending = first_break_after_cr_;
        lines_ = row_number_;
        ready_ = CsvRow(row_number_, {windows_1251_ ? codec_->toUnicode(line) : QString::fromUtf8(line)},
                        open_quote_message());
        parser_.reset();
        parser_ = std::make_unique<CsvParser>(delimiter_);
        reset_record();
        after_cr_ = cr_pending;
        line_bytes_ = 0;
        line_start_ = 0;
        hand_on();
        return rest;
    }

    void hand_on()
    {
        if (ready_ && !on_row_(std::move(*ready_))) {
            stopped_ = true;
        }
        ready_.reset();
    }

    void reset_record()
    {
        record_.truncate(0); // the capacity reserved is kept
        field_bytes_.truncate(0);
        field_ends_.clear();
        row_open_ = false;
        row_ended_ = false;
        broken_ = false;
        line_blank_ = true;
        quoted_breaks_ = 0;
        first_break_end_ = -1;
        first_break_after_cr_ = false;
        field_start_ = 0;
        field_ended_ = false;
    }

    static void on_field(void *bytes, size_t length, void *data)
    {
        auto *self = static_cast<RecordParser *>(data);
        self->field_bytes_.append(static_cast<const char *>(bytes), static_cast<int>(length));
        self->field_ends_.append(self->field_bytes_.size());
        self->field_ended_ = true;
    }

    static void on_row(int, void *data) { static_cast<RecordParser *>(data)->end_record(); }

    // libcsv ended the record at the line break just given to it.
    void end_record()
    {
        row_ended_ = true;
        const int width = static_cast<int>(field_ends_.size());
        if (quoted_breaks_ > 0 && last_width_ > 0 && width != last_width_) {
            // The quote closed somewhere in later rows: they are rows of their own.
            broken_ = true;
            return;
        }
        CsvRow row;
        row.number = row_number_;
        bool blank = true;
        bool all_utf8 = true;
        bool beyond_ascii = false;
        row.fields.reserve(width);
        for (int index = 0; index < width; ++index) {
            const int start = index > 0 ? field_ends_.at(index - 1) : 0;
            QByteArray bytes = QByteArray::fromRawData(field_bytes_.constData() + start, field_ends_.at(index) - start);
            // A CR in a field is a line break inside its quotes.
            if (quoted_breaks_ > 0 && bytes.contains('\r')) {
                // A line break inside quotes is kept as "\n", whichever the file wrote.
                bytes.replace("\r\n", "\n").replace('\r', '\n');
            }
            const Utf8 kind = classify_utf8(bytes.constData(), bytes.size());
            beyond_ascii = beyond_ascii || kind != Utf8::ascii;
            all_utf8 = all_utf8 && kind != Utf8::invalid;
            QString text;
            if (kind == Utf8::ascii) {
                text = QString::fromLatin1(bytes);
            } else if (windows_1251_) {
                text = codec_->toUnicode(bytes);
            } else {
                text = QString::fromUtf8(bytes);
            }
            blank = blank && text.trimmed().isEmpty();
            row.fields.append(text);
        }
        if (!windows_1251_ && !all_utf8) {
            row.error = not_utf8_message();
        } else if (windows_1251_ && beyond_ascii && all_utf8) {
            row.error = utf8_in_1251_message();
        }
        if (quoted_breaks_ == 0 && !blank) {
            last_width_ = width;
        }
        if (!blank) {
            // Handed on once libcsv returns: the handler may throw.
            ready_ = std::move(row);
        }
    }

    const char delimiter_;
    const bool windows_1251_;
    QTextCodec *codec_ = nullptr;
    const CsvReader::RowHandler &on_row_;
    std::unique_ptr<CsvParser> parser_;

    // The raw bytes of the record being read, from the start of its first line.
    QByteArray record_;
    // The record's fields end to end, and where each ends: no allocation a field.
    QByteArray field_bytes_;
    QVector<int> field_ends_;
    std::optional<CsvRow> ready_;
    // Rows of the sheet ended so far, and the bytes of the line being read.
    int lines_ = 0;
    qint64 line_bytes_ = 0;
    // The record being read has text; its first line's number.
    bool row_open_ = false;
    int row_number_ = 0;
    bool line_blank_ = true;
    bool row_ended_ = false;
    bool broken_ = false;
    bool after_cr_ = false;
    int quoted_breaks_ = 0;
    // Where the record's first line break inside quotes ends, or -1.
    qint64 first_break_end_ = -1;
    bool first_break_after_cr_ = false;
    // Where the field still open began, as near as lines tell: at the start
    // of the line the field before it ended on.
    qint64 line_start_ = 0;
    qint64 field_start_ = 0;
    bool field_ended_ = false;
    int last_width_ = 0;
    bool stopped_ = false;
};

// How well `delimiter` splits the head into records of one width: the number
// of records of the commonest width above one.
int delimiter_score(const QByteArray &head, char delimiter)
{
    std::map<int, int> widths;
    const CsvReader::RowHandler count = [&widths](CsvRow &&row) {
        if (row.error.isEmpty()) {
            ++widths[static_cast<int>(row.fields.size())];
        }
        return true;
    };
    RecordParser parser(delimiter, CsvEncoding::utf8, count);
    try {
        parser.feed(head);
        parser.finish();
    } catch (const CsvReadError &) {
        return 0;
    }
    int best = 0;
    for (const auto &[width, rows] : widths) {
        if (width > 1) {
            best = std::max(best, rows * 1000 + width);
        }
    }
    return best;
}

} // namespace

CsvReader::CsvReader(QString path, CsvFormat format) : path_(std::move(path)), format_(format) {}

bool CsvReader::read(const RowHandler &on_row, const ProgressHandler &progress) const
{
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CsvReadError(QStringLiteral("Не удалось открыть файл: ") + file.errorString());
    }
    const qint64 total = file.size();
    RecordParser parser(format_.delimiter, format_.encoding, on_row);
    rows_read_ = 0;
    bool first = true;
    qint64 done = 0;
    bool going = true;
    // One buffer for every chunk: a large block freed per chunk makes the
    // allocator sweep all the small ones the rows freed.
    QByteArray chunk;
    while (going) {
        chunk.resize(static_cast<int>(chunk_bytes));
        const qint64 got = file.read(chunk.data(), chunk_bytes);
        chunk.resize(static_cast<int>(std::max<qint64>(got, 0)));
        if (chunk.isEmpty()) {
            if (got < 0 || file.error() != QFileDevice::NoError) {
                throw CsvReadError(QStringLiteral("Не удалось прочитать файл: ") + file.errorString());
            }
            going = parser.finish();
            break;
        }
        done += chunk.size();
        if (first && chunk.startsWith(utf8_bom)) {
            chunk.remove(0, utf8_bom.size());
        }
        first = false;
        if (chunk.contains('\0')) {
            throw CsvReadError(binary_message());
        }
        going = parser.feed(chunk);
        rows_read_ = parser.rows();
        if (progress && !progress(done, total)) {
            return false;
        }
    }
    rows_read_ = parser.rows();
    return true;
}

QVector<CsvRow> CsvReader::read_first(int count) const
{
    QVector<CsvRow> rows;
    if (count <= 0) {
        return rows;
    }
    read([&rows, count](CsvRow &&row) {
        rows.append(std::move(row));
        return rows.size() < count;
    });
    return rows;
}

int CsvReader::read_bytes(const QByteArray &bytes, CsvFormat format, const RowHandler &on_row, int piece_bytes)
{
    RecordParser parser(format.delimiter, format.encoding, on_row);
    const int start = bytes.startsWith(utf8_bom) ? utf8_bom.size() : 0;
    bool going = true;
    for (int at = start; going && at < bytes.size(); at += std::max(piece_bytes, 1)) {
        going = parser.feed(bytes.mid(at, std::max(piece_bytes, 1)));
    }
    if (going) {
        parser.finish();
    }
    return parser.rows();
}

CsvFormat CsvReader::detect(const QString &path, qint64 scan_bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CsvReadError(QStringLiteral("Не удалось открыть файл: ") + file.errorString());
    }
    const QByteArray head = file.read(head_bytes);
    CsvFormat format = detect_from(head);
    if (format.encoding != CsvEncoding::utf8 || classify_utf8(head.constData(), head.size()) != Utf8::ascii) {
        return format;
    }
    // An ASCII head says nothing of the encoding: the first letters beyond it do.
    qint64 scanned = head.size();
    while (scanned < scan_bytes) {
        QByteArray chunk = file.read(chunk_bytes);
        if (chunk.isEmpty()) {
            break;
        }
        scanned += chunk.size();
        const auto *bytes = reinterpret_cast<const unsigned char *>(chunk.constData());
        const auto *end = bytes + chunk.size();
        const auto *found = std::find_if(bytes, end, [](unsigned char byte) { return byte >= 0x80; });
        if (found == end) {
            continue;
        }
        // A letter cut at the chunk's start is read with the bytes before it.
        qint64 start = found - bytes;
        while (start > 0 && (bytes[start] & 0xC0) == 0x80) {
            --start;
        }
        chunk += file.read(4);
        if (classify_utf8(chunk.constData() + start, chunk.size() - start, true) == Utf8::invalid) {
            format.encoding = CsvEncoding::windows_1251;
        }
        break;
    }
    return format;
}

CsvFormat CsvReader::detect_from(const QByteArray &head)
{
    if (head.trimmed().isEmpty() || head == utf8_bom) {
        throw CsvReadError(QStringLiteral("Файл пуст: в нём нет ни одной строки."));
    }
    if (head.contains('\0')) {
        throw CsvReadError(binary_message());
    }
    CsvFormat format;
    QByteArray text = head;
    if (text.startsWith(utf8_bom)) {
        format.encoding = CsvEncoding::utf8_bom;
        text.remove(0, utf8_bom.size());
    } else {
        // A head cut inside a letter is still UTF-8.
        const bool cut = text.size() == head_bytes;
        format.encoding = classify_utf8(text.constData(), text.size(), cut) == Utf8::invalid ? CsvEncoding::windows_1251
                                                                                             : CsvEncoding::utf8;
    }
    // Ties go to the first: ";" is what a Russian spreadsheet program writes.
    int best = 0;
    for (const char delimiter : {';', '\t', ','}) {
        const int score = delimiter_score(text, delimiter);
        if (score > best) {
            best = score;
            format.delimiter = delimiter;
        }
    }
    return format;
}

CsvFileStamp CsvReader::stamp_of(const QString &path)
{
    const QFileInfo info(path);
    return {info.exists() ? info.size() : -1, info.lastModified()};
}
