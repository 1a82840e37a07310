#include "tools/core/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <array>
#include <csv.h>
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

// Only the space is trimmed around unquoted fields: a tab may be the delimiter.
int is_space(unsigned char c)
{
    return c == CSV_SPACE ? 1 : 0;
}

// The state libcsv's callbacks fill in.
struct ParseState
{
    QTextCodec *codec = nullptr; // null for UTF-8
    QStringList fields;
    qint64 record_bytes = 0;
    int number = 0;
    bool stopped = false;
    const CsvReader::RowHandler *on_row = nullptr;
    QString error;

    QString decode(const char *bytes, int length) const
    {
        return codec ? codec->toUnicode(bytes, length) : QString::fromUtf8(bytes, length);
    }
};

void on_field(void *bytes, size_t length, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    if (state->stopped) {
        return;
    }
    state->record_bytes += static_cast<qint64>(length);
    state->fields.append(state->decode(static_cast<const char *>(bytes), static_cast<int>(length)));
}

void on_record_end(int, void *data)
{
    auto *state = static_cast<ParseState *>(data);
    if (state->stopped) {
        return;
    }
    const bool blank = std::all_of(state->fields.cbegin(), state->fields.cend(),
                                   [](const QString &field) { return field.trimmed().isEmpty(); });
    if (!blank) {
        ++state->number;
        if (state->record_bytes > CsvReader::max_record_bytes) {
            state->error = long_record_message(state->number);
            state->stopped = true;
            return;
        }
        CsvRow row{state->number, std::move(state->fields)};
        if (!(*state->on_row)(std::move(row))) {
            state->stopped = true;
        }
    }
    state->fields = QStringList();
    state->record_bytes = 0;
}

// A libcsv parser that is freed on every path.
class CsvParser
{
public:
    explicit CsvParser(char delimiter)
    {
        if (csv_init(&parser_, 0) != CSV_SUCCESS) {
            throw CsvReadError(QStringLiteral("Недостаточно памяти для чтения файла."));
        }
        csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
        csv_set_space_func(&parser_, is_space);
    }
    ~CsvParser() { csv_free(&parser_); }
    CsvParser(const CsvParser &) = delete;
    CsvParser &operator=(const CsvParser &) = delete;

    // False when libcsv could not take the bytes (out of memory).
    bool parse(const QByteArray &bytes, ParseState &state)
    {
        const size_t taken =
            csv_parse(&parser_, bytes.constData(), static_cast<size_t>(bytes.size()), on_field, on_record_end, &state);
        return taken == static_cast<size_t>(bytes.size());
    }
    void finish(ParseState &state) { csv_fini(&parser_, on_field, on_record_end, &state); }
    size_t buffered() { return csv_get_buffer_size(&parser_); }
    QString error_text() { return QString::fromUtf8(csv_strerror(csv_error(&parser_))); }

private:
    csv_parser parser_{};
};

QTextCodec *codec_of(CsvEncoding encoding)
{
    return encoding == CsvEncoding::windows_1251 ? QTextCodec::codecForName("Windows-1251") : nullptr;
}

bool is_valid_utf8(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// How well `delimiter` splits the head into records of one width: the number
// of records of the commonest width above one.
int delimiter_score(const QByteArray &head, char delimiter)
{
    ParseState state;
    std::map<int, int> widths;
    const CsvReader::RowHandler count = [&widths](CsvRow &&row) {
        ++widths[static_cast<int>(row.fields.size())];
        return true;
    };
    state.on_row = &count;
    CsvParser parser(delimiter);
    parser.parse(head, state);
    parser.finish(state);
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
    ParseState state;
    state.codec = codec_of(format_.encoding);
    state.on_row = &on_row;
    CsvParser parser(format_.delimiter);
    bool first = true;
    qint64 done = 0;
    while (!state.stopped) {
        QByteArray chunk = file.read(chunk_bytes);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError) {
                throw CsvReadError(QStringLiteral("Не удалось прочитать файл: ") + file.errorString());
            }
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
        if (!parser.parse(chunk, state)) {
            throw CsvReadError(QStringLiteral("Не удалось прочитать файл: ") + parser.error_text());
        }
        if (!state.error.isEmpty()) {
            throw CsvReadError(state.error);
        }
        if (static_cast<qint64>(parser.buffered()) > max_record_bytes + chunk_bytes) {
            throw CsvReadError(long_record_message(state.number + 1));
        }
        if (progress && !progress(done, total)) {
            return false;
        }
    }
    if (!state.stopped) {
        parser.finish(state);
        if (!state.error.isEmpty()) {
            throw CsvReadError(state.error);
        }
    }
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

CsvFormat CsvReader::detect(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw CsvReadError(QStringLiteral("Не удалось открыть файл: ") + file.errorString());
    }
    return detect_from(file.read(head_bytes));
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
        // A head cut inside a letter is still UTF-8: judge whole lines only.
        const int last_break = text.lastIndexOf('\n');
        const QByteArray whole = last_break > 0 && text.size() == head_bytes ? text.left(last_break) : text;
        format.encoding = is_valid_utf8(whole) ? CsvEncoding::utf8 : CsvEncoding::windows_1251;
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
