#include "tools/core/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <map>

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

// Splits bytes into records. The bytes of the record being read are kept
// until it ends, so that a quote left open can be read again line by line.
class RecordParser
{
public:
    RecordParser(char delimiter, CsvEncoding encoding, const CsvReader::RowHandler &on_row)
        : delimiter_(delimiter), windows_1251_(encoding == CsvEncoding::windows_1251), on_row_(on_row)
    {
        if (windows_1251_) {
            codec_ = QTextCodec::codecForName("Windows-1251");
        }
    }

    // False once the handler asked to stop.
    bool feed(const QByteArray &bytes)
    {
        buffer_.append(bytes);
        parse(false);
        // Only the record being read is kept.
        buffer_.remove(0, static_cast<int>(record_start_));
        pos_ -= record_start_;
        if (first_break_ >= 0) {
            first_break_ -= record_start_;
        }
        record_start_ = 0;
        return !stopped_;
    }

    bool finish()
    {
        parse(true);
        return !stopped_;
    }

    int rows() const { return number_; }

private:
    enum class State
    {
        field_start,
        unquoted,
        quoted,
        quote_in_quoted,
    };

    void parse(bool at_end)
    {
        const char *data = buffer_.constData();
        qint64 size = buffer_.size();
        while (!stopped_) {
            if (pos_ >= size) {
                if (!at_end) {
                    return;
                }
                if (state_ == State::quoted) {
                    // The file ends inside quotes.
                    broken_record();
                    data = buffer_.constData();
                    size = buffer_.size();
                    continue;
                }
                if (pos_ > record_start_) { // a last line without its line break
                    end_field();
                    end_record();
                    if (pos_ < size) {
                        continue; // a record taken apart again, line by line
                    }
                }
                return;
            }
            const char c = data[pos_];
            if (skip_lf_) {
                skip_lf_ = false;
                if (c == '\n') {
                    record_start_ = ++pos_;
                    continue;
                }
            }
            if (pos_ - record_start_ > CsvReader::max_record_bytes) {
                throw CsvReadError(long_record_message(number_ + 1));
            }
            const bool line_end = c == '\r' || c == '\n';
            switch (state_) {
            case State::field_start:
                if (c == ' ') {
                    break;
                }
                if (c == '"') {
                    state_ = State::quoted;
                    quoted_bytes_ = 0;
                    cr_in_quotes_ = false;
                } else if (c == delimiter_) {
                    end_field();
                } else if (line_end) {
                    end_field();
                    end_line(c);
                    continue;
                } else {
                    field_.append(c);
                    state_ = State::unquoted;
                }
                break;
            case State::unquoted:
                if (c == delimiter_) {
                    end_field();
                } else if (line_end) {
                    end_field();
                    end_line(c);
                    continue;
                } else {
                    // The plain run up to the next delimiter or line end at once.
                    const qint64 end = plain_run_end(data, size, pos_ + 1, false);
                    field_.append(data + pos_, static_cast<int>(end - pos_));
                    pos_ = end;
                    continue;
                }
                break;
            case State::quoted:
                if (c == '"') {
                    state_ = State::quote_in_quoted;
                    cr_in_quotes_ = false;
                    break;
                }
                if (line_end) {
                    if (c == '\n' && cr_in_quotes_) {
                        // The LF of a CRLF: the break is already there.
                        cr_in_quotes_ = false;
                        if (first_break_ == pos_) {
                            first_break_ = pos_ + 1;
                        }
                        break;
                    }
                    cr_in_quotes_ = c == '\r';
                    field_.append('\n');
                    ++quoted_breaks_;
                    if (first_break_ < 0) {
                        first_break_ = pos_ + 1;
                    }
                } else {
                    cr_in_quotes_ = false;
                    const qint64 end = plain_run_end(data, size, pos_ + 1, true);
                    field_.append(data + pos_, static_cast<int>(end - pos_));
                    quoted_bytes_ += static_cast<int>(end - pos_ - 1);
                    pos_ = end - 1;
                }
                ++quoted_bytes_;
                if (quoted_breaks_ > 0 &&
                    (quoted_breaks_ > CsvReader::max_quoted_lines || quoted_bytes_ > CsvReader::max_quoted_bytes)) {
                    broken_record();
                    data = buffer_.constData();
                    size = buffer_.size();
                    continue;
                }
                break;
            case State::quote_in_quoted:
                if (c == '"') {
                    field_.append('"');
                    state_ = State::quoted;
                } else if (c == delimiter_) {
                    end_field();
                } else if (line_end) {
                    end_field();
                    end_line(c);
                    continue;
                } else if (c != ' ') {
                    // A stray quote: what follows is text of the same field.
                    field_.append(c);
                    state_ = State::unquoted;
                }
                break;
            }
            ++pos_;
        }
    }

    // Where the bytes from `from` stop being plain text of a field: at a
    // line end, and at a quote inside quotes or a delimiter outside them.
    qint64 plain_run_end(const char *data, qint64 size, qint64 from, bool quoted) const
    {
        const char stop = quoted ? '"' : delimiter_;
        qint64 end = from;
        while (end < size) {
            const char c = data[end];
            if (c == stop || c == '\n' || c == '\r') {
                break;
            }
            ++end;
        }
        return end;
    }

    void end_field()
    {
        if (state_ == State::unquoted) {
            int end = field_.size();
            while (end > 0 && field_.at(end - 1) == ' ') {
                --end;
            }
            field_.truncate(end);
        }
        fields_.append(field_);
        field_.clear();
        state_ = State::field_start;
    }

    // At the line break `c` that ends the record.
    void end_line(char c)
    {
        ++pos_;
        skip_lf_ = c == '\r';
        end_record();
    }

    void end_record()
    {
        const int width = static_cast<int>(fields_.size());
        if (quoted_breaks_ > 0 && last_width_ > 0 && width != last_width_) {
            // The quote closed somewhere in later rows: they are rows of their own.
            broken_record();
            return;
        }
        CsvRow row;
        row.number = ++number_;
        bool blank = true;
        bool all_utf8 = true;
        bool beyond_ascii = false;
        row.fields.reserve(width);
        for (const QByteArray &bytes : fields_) {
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
        reset_record();
        record_start_ = pos_;
        if (!blank && !on_row_(std::move(row))) {
            stopped_ = true;
        }
    }

    // The record's first line is an error; reading goes on after it.
    void broken_record()
    {
        const qint64 line_end = first_break_ >= 0 ? first_break_ : buffer_.size();
        QByteArray line = buffer_.mid(static_cast<int>(record_start_), static_cast<int>(line_end - record_start_));
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        CsvRow row;
        row.number = ++number_;
        row.fields.append(windows_1251_ ? codec_->toUnicode(line) : QString::fromUtf8(line));
        row.error = open_quote_message();
        pos_ = line_end;
        record_start_ = pos_;
        skip_lf_ = false;
        reset_record();
        if (!on_row_(std::move(row))) {
            stopped_ = true;
        }
    }

    void reset_record()
    {
        fields_.clear();
        field_.clear();
        state_ = State::field_start;
        quoted_breaks_ = 0;
        quoted_bytes_ = 0;
        first_break_ = -1;
        cr_in_quotes_ = false;
    }

    const char delimiter_;
    const bool windows_1251_;
    QTextCodec *codec_ = nullptr;
    const CsvReader::RowHandler &on_row_;

    QByteArray buffer_;
    qint64 pos_ = 0;
    qint64 record_start_ = 0;
    // Where the record's first line break inside quotes ends, or -1.
    qint64 first_break_ = -1;
    State state_ = State::field_start;
    QByteArray field_;
    QVector<QByteArray> fields_;
    int quoted_breaks_ = 0;
    int quoted_bytes_ = 0;
    bool cr_in_quotes_ = false;
    bool skip_lf_ = false;
    int last_width_ = 0;
    int number_ = 0;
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
    while (going) {
        QByteArray chunk = file.read(chunk_bytes);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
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
